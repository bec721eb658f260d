// The daily puzzle as a player meets it: the button on the mode selection, today's level won by touches,
// its win panel and streak, a past day from the daily screen, and the streak on later days and after a
// damaged record.
#include <gtest/gtest.h>

#include "game/board/GridControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/screens/NoticeControl.h"
#include "game/screens/ScreensFixture.h"
#include "game/state/GameControl.h"
#include "game/state/StreakFile.h"
#include "rules/DailyLevel.h"
#include "scenes/StateReport.h"

namespace dogbed {
namespace {

class DailyTest : public testing::ScreensFixture {
  protected:
    void TearDown() override { Files::SetCrashHook(nullptr); }
    void SolveByTouch() {
        for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) {
            glm::vec3 home = scene.loader->SolutionPoint(i);
            DragPieceTo(i, {home.x, home.y});
            ASSERT_TRUE(piece(i).blockPlaced) << "piece " << i;
        }
        ASSERT_TRUE(backend->RunUntil([&] { return Shown("panelDailyWin"); }, 8.0f));
        backend->RunFor(1.0f);  // the panel pops in before its button can be pressed
    }
    nlohmann::json Dump() {
        // The game program adds the game's part of the dump to its scene; so does this test.
        if (!scene.controller->GetComponent<StateReport>()) scene.controller->AddComponent<StateReport>();
        return engine().ui().DumpState(engine());
    }
    GameObject& DayButton(int i) const { return *Find("ButtonDailyDay" + std::to_string(i)); }
    std::string DayLabel(int i) const { return DayButton(i).FindChild("date")->GetComponent<Text>()->text; }
    bool DayTicked(int i) const { return DayButton(i).FindChild("tick")->activeSelf(); }
    std::string StreakFilePath() const { return (data.path() / "qmdaily.dat").string(); }
};

TEST_F(DailyTest, TodaysPuzzleWonThenYesterdaysFromTheDailyScreen) {
    date = CivilDate{2026, 12, 24};
    Start();
    TapAndSettle("ButtonStart");
    EXPECT_EQ(TextOf("txtDailyDate"), "24 Dec 2026");
    EXPECT_FALSE(Shown("dailyTick"));
    TapAndSettle("ButtonDaily");
    ASSERT_TRUE(Shown("panelGame"));
    EXPECT_FALSE(Shown("panelModeSelect"));
    EXPECT_EQ(TextOf("titleLevel"), "Daily 24 Dec");
    // The level of the date, on the hard set's bed, with the hints open and no tutorial.
    const Level daily = MakeDailyLevel(*date);
    EXPECT_EQ(Dump()["grid"], FormatGridString(daily.grid));
    ASSERT_EQ(Dump()["pieces"].size(), daily.pieces.size());
    EXPECT_TRUE(HintButton().interactable);
    EXPECT_FALSE(scene.loader->tutorialHand->activeSelf());
    EXPECT_FALSE(Shown("panelTutorial"));

    SolveByTouch();
    EXPECT_EQ(TextOf("txtDailyWon"), "Daily puzzle solved");
    EXPECT_EQ(TextOf("txtDailyWinStreak"), "Streak 1 day   Best 1");
    EXPECT_FALSE(Shown("panelWin"));
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 10, 0, 0, 0})) << "a daily win is no set's progress";
    EXPECT_FALSE(prefs().HasKey("Tutorial")) << "the set levels' tutorial is still to come";
    EXPECT_EQ(Dump()["daily"],
              (nlohmann::json{{"date", "2026-12-24"}, {"solved", true}, {"streak", 1}, {"best", 1}}));

    TapAndSettle("ButtonDailyScreen");
    ASSERT_TRUE(Shown("panelDaily"));
    EXPECT_EQ(DayLabel(0), "Today");
    EXPECT_EQ(DayLabel(2), "Tue 22 Dec");
    EXPECT_TRUE(DayTicked(0));
    EXPECT_FALSE(DayTicked(1));
    TapAndSettle("ButtonDailyDay1");
    EXPECT_EQ(TextOf("titleLevel"), "Daily 23 Dec");
    EXPECT_EQ(Dump()["grid"], FormatGridString(MakeDailyLevel({2026, 12, 23}).grid));
    SolveByTouch();
    EXPECT_EQ(TextOf("txtDailyWinStreak"), "Streak 1 day   Best 1") << "a past day's puzzle adds no day";

    // Two days later, the day between missed: the streak is gone, the best and the days solved stay.
    date = CivilDate{2026, 12, 26};
    Start();
    EXPECT_EQ(Dump()["daily"],
              (nlohmann::json{{"date", "2026-12-26"}, {"solved", false}, {"streak", 0}, {"best", 1}}));
    TapAndSettle("ButtonStart");
    TapAndSettle("ButtonDaily");
    SolveByTouch();
    EXPECT_EQ(TextOf("txtDailyWinStreak"), "Streak 1 day   Best 1");
    TapAndSettle("ButtonDailyScreen");
    EXPECT_EQ(DayLabel(3), "Wed 23 Dec");
    EXPECT_TRUE(DayTicked(3));
    EXPECT_FALSE(DayTicked(1));
    // Back on the mode selection, today's tick shows.
    TapAndSettle("ButtonDailyBack");
    EXPECT_TRUE(Shown("dailyTick"));
}

// The back key on each daily screen goes where its own back button does: the daily win panel to the daily
// screen, the daily screen to the mode selection, the daily game to its options first.
TEST_F(DailyTest, TheBackKeyOnTheDailyScreensGoesWhereTheirButtonsDo) {
    Start();
    auto back = [&] {
        input().KeyDown("Escape");
        Settle();
    };
    TapAndSettle("ButtonStart");
    TapAndSettle("ButtonDaily");
    ASSERT_TRUE(Shown("panelGame"));
    back();
    EXPECT_TRUE(Shown("panelOptions"));
    back();
    EXPECT_FALSE(Shown("panelOptions"));
    SolveByTouch();
    ASSERT_TRUE(Shown("panelDailyWin"));
    back();
    EXPECT_TRUE(Shown("panelDaily"));
    EXPECT_FALSE(Shown("panelDailyWin"));
    back();
    EXPECT_TRUE(Shown("panelModeSelect"));
    EXPECT_FALSE(Shown("panelDaily"));
}

TEST_F(DailyTest, ADamagedRecordIsKeptAsideAndTheGameStartsANewOne) {
    date = CivilDate{2027, 3, 1};
    const std::vector<uint8_t> garbage = {0x00, 0x01, 0x02, 0xFF};
    ASSERT_TRUE(Files::WriteAtomic(StreakFilePath(), garbage));
    WriteProgress({0, 4, 7, 2, 1});
    Start();
    ASSERT_TRUE(Shown("panelStart")) << "the game starts all the same";
    EXPECT_EQ(ReadFile(StreakFilePath() + ".bad"), garbage) << "the damaged record is kept as it was";
    const std::optional<Bytes> fresh = ReadFile(StreakFilePath());
    ASSERT_TRUE(fresh);
    const auto values = ObjectStream::ReadInt32Array(*fresh);
    ASSERT_TRUE(values);
    EXPECT_EQ(StreakFile::Decode(*values), DailyStreak{});
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 4, 7, 2, 1})) << "the progress is untouched";
    EXPECT_EQ(Dump()["daily"]["streak"], 0);
    EXPECT_EQ(Dump()["notice"], NoticeControl::kDailyReset);
}

// A record that cannot be written keeps the win in memory and tells the player, as the progress does.
TEST_F(DailyTest, ARecordThatCannotBeSavedIsToldAndTheWinStays) {
    date = CivilDate{2027, 5, 9};
    Start();
    TapAndSettle("ButtonStart");
    TapAndSettle("ButtonDaily");
    Files::SetCrashHook([](WriteStep step, size_t) { return step == WriteStep::Rename; });
    SolveByTouch();
    Files::SetCrashHook(nullptr);
    EXPECT_EQ(Dump()["notice"], NoticeControl::kSaveFailed);
    EXPECT_FALSE(ReadFile(StreakFilePath())) << "nothing half written";
    EXPECT_EQ(TextOf("txtDailyWinStreak"), "Streak 1 day   Best 1");
    EXPECT_TRUE(Dump()["daily"]["solved"]);
}

// Today's puzzle opened before midnight and won after it counts for the day it was opened for, and so
// extends the streak as a win before midnight would.
TEST_F(DailyTest, TodaysPuzzleWonAfterMidnightCountsForItsOwnDay) {
    date = CivilDate{2026, 12, 23};
    Start();
    TapAndSettle("ButtonStart");
    TapAndSettle("ButtonDaily");
    SolveByTouch();
    date = CivilDate{2026, 12, 24};
    Start();
    TapAndSettle("ButtonStart");
    TapAndSettle("ButtonDaily");
    engine().SetDate(CivilDate{2026, 12, 25});
    SolveByTouch();
    EXPECT_EQ(TextOf("txtDailyWinStreak"), "Streak 2 days   Best 2");
    EXPECT_TRUE(scene.game->dailySolved({2026, 12, 24}));
    EXPECT_FALSE(scene.game->dailySolved({2026, 12, 25}));
}

}  // namespace
}  // namespace dogbed

// Hint points on the game screen and the rewarded video behind them, in the whole game scene: the result
// messages, the offer's switch, the tutorial's free hint at its edges, and a new player's road from the
// first win to an advert watched for 5 points.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ads/AdControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/screens/ScreensFixture.h"
#include "game/state/GameControl.h"
#include "services/SimulatedAdNetwork.h"
#include "services/SimulatedAdNetworkOverlay.h"

namespace dogbed {
namespace {

using Kind = SimulatedAdRequest::Kind;

class RewardedHintsTest : public testing::ScreensFixture {
  protected:
    SimulatedAdNetwork& network() { return dynamic_cast<SimulatedAdNetwork&>(engine().adNetwork()); }
    size_t shows() {
        const auto& r = network().requests();
        return static_cast<size_t>(
            std::count_if(r.begin(), r.end(), [](auto& q) { return q.kind == Kind::Show; }));
    }
    long hintsShown() const {
        return std::count(scene.loader->hintUsed.begin(), scene.loader->hintUsed.end(), true);
    }
    // Starts on stored progress with hints open (the first win is behind the player).
    void StartWith(std::vector<int32_t> progress, bool tutorialAnswered) {
        Build();
        WriteProgress(progress);
        prefs().SetString("Tutorial", "TutorialComplete");
        if (tutorialAnswered) prefs().SetString("TutorialB", "TutorialComplete");
        Settle();
    }
    void WaitForAdvertLoaded() {
        ASSERT_TRUE(backend->RunUntil([&] { return scene.ads->rewardedLoaded; }, 5.0f));
    }
};

TEST_F(RewardedHintsTest, TheResultPanelShowsTheMessageOfEachCode) {
    Start();
    struct Case {
        int32_t code;
        const char* text;
    };
    // An unknown code still opens the panel, with the last message left standing.
    const Case cases[] = {
        {2, "Ad skipped. Watch the entire ad to receive 5 hint points."},
        {7, "Ad skipped. Watch the entire ad to receive 5 hint points."},
        {1, "5 Hint Points Added!"},
        {0, "Ad not shown. Please try again later."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ui().RewardedAdComplete(c.code);
        EXPECT_TRUE(Shown("panelAdResult"));
        EXPECT_EQ(TextOf("txtAdResult"), c.text);
        ASSERT_TRUE(Tap("CloseAdResult"));
        EXPECT_FALSE(Shown("panelAdResult"));
    }
}

TEST_F(RewardedHintsTest, WithNoPointsTheHintButtonOffersTheVideoAndASkippedOneBringsNothing) {
    StartWith({0, 0, 1, 0, 0}, true);
    EnterLevel(2, 0);
    WaitForAdvertLoaded();
    EXPECT_EQ(TextOf("hintCount"), "+");  // no points: the badge offers more
    EXPECT_TRUE(Shown("hintCounter"));
    ASSERT_TRUE(Tap("UseHint"));
    EXPECT_TRUE(Shown("panelHints"));
    EXPECT_EQ(hintsShown(), 0);
    EXPECT_EQ(scene.game->hintCount(), 0);

    // Switched off by the scene, the offer does nothing; switched on again it shows the advert.
    ui().RewaredAdSetup(false);
    ASSERT_TRUE(Tap("ShowRewardedVideo"));
    EXPECT_EQ(shows(), 0u);
    ui().RewaredAdSetup(true);
    ASSERT_TRUE(Tap("ShowRewardedVideo"));
    EXPECT_EQ(shows(), 1u);
    ASSERT_TRUE(Shown("AdvertOverlay"));
    ASSERT_TRUE(Tap("ShowRewardedVideo"));  // lands on the advert, which covers the offer
    EXPECT_EQ(shows(), 1u);
    backend->RunFor(1.0f);
    ASSERT_TRUE(Tap("advertClose"));
    ASSERT_TRUE(backend->RunUntil([&] { return Shown("panelAdResult"); }, 1.0f));
    EXPECT_EQ(TextOf("txtAdResult"), "Ad not shown. Please try again later.");
    EXPECT_EQ(scene.game->hintCount(), 0);
    EXPECT_FALSE(Shown("AdvertOverlay"));
    EXPECT_TRUE(Shown("panelHints"));  // the offer stays for another try
    // The next advert is on its way.
    WaitForAdvertLoaded();
}

// Back while the advert shows is the phone's back on a dialog: it skips the advert and goes no further, so
// the offer below stays open.
TEST_F(RewardedHintsTest, BackDuringTheAdvertSkipsItAndLeavesTheOfferOpen) {
    StartWith({0, 0, 1, 0, 0}, true);
    EnterLevel(2, 0);
    WaitForAdvertLoaded();
    ASSERT_TRUE(Tap("UseHint"));
    ASSERT_TRUE(Tap("ShowRewardedVideo"));
    ASSERT_TRUE(Shown("AdvertOverlay"));
    backend->RunFor(1.0f);
    input().KeyDown("Escape");
    ASSERT_TRUE(backend->RunUntil([&] { return Shown("panelAdResult"); }, 1.0f));
    EXPECT_FALSE(Shown("AdvertOverlay"));
    EXPECT_EQ(TextOf("txtAdResult"), "Ad not shown. Please try again later.");
    EXPECT_EQ(scene.game->hintCount(), 0);
    EXPECT_TRUE(Shown("panelHints"));
    EXPECT_FALSE(Shown("panelOptions"));
}

TEST_F(RewardedHintsTest, TheTutorialHintWithNoPointsIsFreeAndShowsAHint) {
    StartWith({0, 0, 1, 0, 0}, false);
    EnterLevel(2, 1);
    ASSERT_TRUE(Shown("panelTutorial"));
    ASSERT_TRUE(Tap("UseHintTuTorial"));
    EXPECT_EQ(scene.game->hintCount(), 0);
    EXPECT_EQ(StoredProgress()->at(1), 0);
    EXPECT_EQ(hintsShown(), 1);
    EXPECT_EQ(TextOf("hintCount"), "+");
}

TEST_F(RewardedHintsTest, TheTutorialHintWithNoPieceToHintKeepsTheGrantedPoint) {
    StartWith({0, 0, 1, 0, 0}, false);
    EnterLevel(2, 1);
    ASSERT_TRUE(Shown("panelTutorial"));
    std::fill(scene.loader->hintUsed.begin(), scene.loader->hintUsed.end(), true);  // every piece hinted
    ASSERT_TRUE(Tap("UseHintTuTorial"));
    EXPECT_EQ(scene.game->hintCount(), 1);
    EXPECT_EQ(StoredProgress()->at(1), 1);
    EXPECT_EQ(TextOf("hintCount"), "1");
    EXPECT_EQ(prefs().GetString("TutorialB"), "TutorialComplete");
    EXPECT_TRUE(scene.input->canTouch);
}

// From a fresh start with 2 points: level 1 won by touches, level 2 offers the free tutorial hint, the
// next two hints spend both points and hint its last dog, so the hint button is dimmed and opens nothing;
// on the level built again, with no points left, a watched advert brings 5.
TEST_F(RewardedHintsTest, FromTheFirstWinToAWatchedAdvert) {
    Build();
    WriteProgress({0, 2, 0, 0, 0});
    Settle();
    TapAndSettle("ButtonStart");
    TapAndSettle("ButtonModeSelect2");
    TapAndSettle("LevelButton0");
    ASSERT_TRUE(Tap("UseHint"));
    EXPECT_EQ(scene.game->hintCount(), 2) << "no hints before the first win";
    for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) {
        glm::vec3 home = scene.loader->SolutionPoint(i);
        DragPieceTo(i, {home.x, home.y});
    }
    ASSERT_TRUE(backend->RunUntil([&] { return Shown("panelWin"); }, 8.0f));
    backend->RunFor(1.0f);
    TapAndSettle("ButtonNextLevel");
    ASSERT_GE(scene.loader->blockObjs.size(), 3u) << "level 2 needs a piece for every hint below";

    ASSERT_TRUE(Shown("panelTutorial"));
    EXPECT_EQ(TextOf("hintCount"), "2");
    ASSERT_TRUE(Tap("UseHintTuTorial"));
    EXPECT_EQ(scene.game->hintCount(), 2) << "the tutorial's hint is free";
    EXPECT_EQ(hintsShown(), 1);

    for (int32_t left : {1, 0}) {
        ASSERT_TRUE(Tap("UseHint"));
        EXPECT_EQ(scene.game->hintCount(), left);
        EXPECT_EQ(StoredProgress()->at(1), left);
    }
    EXPECT_EQ(hintsShown(), 3);
    EXPECT_EQ(TextOf("hintCount"), "+");

    // Nothing left to hint: dimmed, and a press opens no offer.
    ASSERT_EQ(hintsShown(), static_cast<long>(scene.loader->blockObjs.size()));
    EXPECT_FALSE(HintButton().interactable);
    EXPECT_TRUE(Shown("hintCounter"));
    ASSERT_TRUE(Tap("UseHint"));
    EXPECT_FALSE(Shown("panelHints"));

    ui().ButtonReloadLevel();
    Settle();
    EXPECT_TRUE(HintButton().interactable);
    ASSERT_TRUE(Tap("UseHint"));
    EXPECT_TRUE(Shown("panelHints"));
    EXPECT_EQ(hintsShown(), 0);
    WaitForAdvertLoaded();
    ASSERT_TRUE(Tap("ShowRewardedVideo"));
    ASSERT_TRUE(Shown("AdvertOverlay"));
    ASSERT_TRUE(backend->RunUntil([&] { return Shown("panelAdResult"); }, 8.0f));
    EXPECT_EQ(TextOf("txtAdResult"), "5 Hint Points Added!");
    EXPECT_EQ(scene.game->hintCount(), 5);
    EXPECT_EQ(StoredProgress()->at(1), 5);
    EXPECT_TRUE(Shown("hintCounter"));
    EXPECT_EQ(TextOf("hintCount"), "5");

    // OK closes the message; the offer is closed by its own button, and the new count is on the badge.
    ASSERT_TRUE(Tap("CloseAdResult"));
    EXPECT_TRUE(Shown("panelHints"));
    ASSERT_TRUE(Tap("ButtonCloseHints"));
    EXPECT_FALSE(Shown("panelHints"));
    EXPECT_TRUE(Shown("hintCounter"));
    ASSERT_TRUE(Tap("UseHint"));
    EXPECT_EQ(scene.game->hintCount(), 4);
    EXPECT_EQ(hintsShown(), 1);
}

}  // namespace
}  // namespace dogbed

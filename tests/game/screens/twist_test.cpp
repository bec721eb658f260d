// The Twist set as a player meets it: its button on the mode selection, level 1 played by touch with every
// dog turned from the way it starts to the way it lies, and its own progress file, damaged or written by
// another run.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "game/pieces/BlockControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/screens/ScreensFixture.h"
#include "game/state/GameControl.h"
#include "game/state/GameScreens.h"
#include "game/state/TwistFile.h"
#include "rules/Level.h"
#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

// The cell offset that is lowest, then leftmost.
glm::vec3 Lowest(const std::vector<glm::vec3>& cells) {
    return *std::min_element(cells.begin(), cells.end(),
                             [](glm::vec3 a, glm::vec3 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
}

class TwistTest : public testing::ScreensFixture {
  protected:
    std::filesystem::path TwistPath() const { return data.path() / "qmtwist.dat"; }
    void WriteTwist(const std::vector<int32_t>& values) {
        ASSERT_TRUE(Files::WriteAtomic(TwistPath(), ObjectStream::WriteInt32Array(values)));
    }
    std::optional<std::vector<int32_t>> StoredTwist() const {
        auto bytes = ReadFile(TwistPath());
        if (!bytes) return std::nullopt;
        return ObjectStream::ReadInt32Array(*bytes).get();
    }
    const Block& record(size_t i) { return *scene.loader->tempList[i]; }
    // Whether dog i shows the shape it has in the solution.
    bool LiesAsInTheSolution(size_t i) {
        return ShapeKey(record(i).type, piece(i).rotation) == ShapeKey(record(i).type, record(i).rotation);
    }
    // The player turns dog i a quarter turn with a tap.
    void TurnByTap(size_t i) {
        const int32_t before = piece(i).rotation;
        PlayFixture::Tap(i);
        ASSERT_EQ(piece(i).rotation, (before + 1) % 4) << "a tap turns dog " << i;
    }
    // How near the tutorial hand comes to dog i's outline over two of its cycles.
    float HandNearestToOutline(size_t i) {
        float nearest = 1e9f;
        for (int frame = 0; frame < 300; ++frame) {
            Frames(1);
            const glm::vec3 hand = scene.loader->tutorialHand->transform().position();
            for (const glm::vec3& cell : PieceCellOffsets(record(i).type, record(i).rotation))
                nearest = std::min(nearest, glm::length(hand - (scene.loader->SolutionPoint(i) + cell)));
        }
        return nearest;
    }
    // From the start screen into Twist level 1.
    void EnterTwistLevelOne() {
        TapAndSettle("ButtonStart");
        TapAndSettle("ButtonModeSelect5");
        ASSERT_EQ(TextOf("titleLevSelect"), "Twist 1-12");
        TapAndSettle("LevelButton0");
        ASSERT_TRUE(Shown("panelGame"));
    }
    // Every dog turned until it lies as in the solution and put in its place, and the win.
    void TurnAndPlaceEveryDog() {
        for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) {
            for (int turns = 0; !LiesAsInTheSolution(i); ++turns) {
                ASSERT_LT(turns, 4) << "dog " << i << " never comes round";
                TurnByTap(i);
            }
            // A dog alike in two turns may lie the other way round: its reference point then goes where
            // its cells cover the solution's.
            const std::vector<glm::vec3> solution = PieceCellOffsets(record(i).type, record(i).rotation);
            const glm::vec3 home =
                scene.loader->SolutionPoint(i) + Lowest(solution) - Lowest(piece(i).blockPositions);
            DragPieceTo(i, {home.x, home.y});
            ASSERT_TRUE(piece(i).blockPlaced) << "dog " << i << " turned " << piece(i).rotation;
        }
        ASSERT_TRUE(backend->RunUntil([&] { return Shown("panelWin"); }, 8.0f));
    }
};

TEST_F(TwistTest, LevelOneIsWonByTurningEachDogByTapAndKeepsItsOwnProgress) {
    WriteProgress({0, 10, 4, 2, 1});
    Start();
    TapAndSettle("ButtonStart");
    ASSERT_TRUE(Shown("ButtonModeSelect5"));
    EXPECT_EQ(TextOf("scoreTwist"), "0/300");
    // Below Hard, above Daily.
    const float twist = Find("ButtonModeSelect5")->GetComponent<UIRect>()->screenCentre().y;
    EXPECT_LT(twist, Find("ButtonModeSelect4")->GetComponent<UIRect>()->screenCentre().y);
    EXPECT_GT(twist, Find("ButtonDaily")->GetComponent<UIRect>()->screenCentre().y);
    ui().ButtonBackToStart();
    Settle();

    EnterTwistLevelOne();
    // The dogs rest turned away from their solutions; only a dog alike in every turn may rest as it lies.
    int turnedAway = 0;
    for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) turnedAway += !LiesAsInTheSolution(i);
    EXPECT_GE(turnedAway, 2);
    // The hints show each dog in its solution's turn, not the turn it rests in.
    for (size_t i = 0; i < scene.loader->hintObjs.size(); ++i) {
        const glm::quat solution =
            glm::angleAxis(glm::radians(-90.0f * static_cast<float>(record(i).rotation)), glm::vec3(0, 0, 1));
        EXPECT_GT(std::abs(glm::dot(scene.loader->hintObjs[i]->transform().rotation(), solution)), 0.9999f)
            << "hint " << i;
    }
    // A new player's hand taps the dog it shows while that dog is turned away, and walks it to its outline
    // once it is turned.
    const auto tutorial = static_cast<size_t>(scene.loader->tutorialIndex);
    ASSERT_TRUE(scene.loader->tutorialHand->activeSelf());
    ASSERT_FALSE(LiesAsInTheSolution(tutorial));
    EXPECT_GT(HandNearestToOutline(tutorial), 1.0f);
    while (!LiesAsInTheSolution(tutorial)) TurnByTap(tutorial);
    EXPECT_LT(HandNearestToOutline(tutorial), 0.3f);
    TurnAndPlaceEveryDog();
    EXPECT_EQ(TextOf("txtLevelWon"), "Level 1 Complete");
    EXPECT_EQ(StoredTwist(), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 10, 4, 2, 1})) << "the progress file is left alone";
    EXPECT_EQ(std::filesystem::file_size(data.path() / "qmsaveP.dat"), 48u);
    EXPECT_EQ(prefs().GetString("HeartsT").substr(0, 1), "3");
    EXPECT_EQ(prefs().GetInt("LastLevelT"), 0);

    // The next start reads it back.
    Start();
    TapAndSettle("ButtonStart");
    EXPECT_EQ(TextOf("scoreTwist"), "1/300");
    EXPECT_EQ(TextOf("scoreEasy"), "4/300");
}

TEST_F(TwistTest, ADamagedFileIsSetAsideWithANoticeAndANewOneStarts) {
    const std::vector<uint8_t> garbage = {0x00, 0x01, 0x02, 0xFF};
    ASSERT_TRUE(Files::WriteAtomic(TwistPath(), garbage));
    WriteProgress({0, 4, 7, 2, 1});
    Start();
    ASSERT_TRUE(Shown("panelStart")) << "the game starts all the same";
    EXPECT_EQ(ReadFile(data.path() / "qmtwist.dat.bad"), garbage) << "the damaged file is kept as it was";
    EXPECT_EQ(StoredTwist(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 4, 7, 2, 1})) << "the progress is untouched";
    EXPECT_EQ(TextOf("txtNotice"), GameNotices::kTwistReset);
}

// Another run (or a copy restored under the running game) got further: a win here keeps its levels.
TEST_F(TwistTest, ASaveKeepsTheFurthestProgressOfTheFileAndThisRun) {
    Start();
    WriteTwist({1, 7});
    EnterTwistLevelOne();
    TurnAndPlaceEveryDog();
    EXPECT_EQ(StoredTwist(), (std::vector<int32_t>{1, 7}));
    EXPECT_EQ(scene.game->twistProgress.levelsWon, 7);
}

TEST(TwistFileTest, OnlyAWholeRecordDecodes) {
    EXPECT_EQ(TwistFile::Decode(std::vector<int32_t>{1, 0}), TwistProgress{0});
    EXPECT_EQ(TwistFile::Decode(std::vector<int32_t>{1, 300}), TwistProgress{300});
    const std::vector<std::vector<int32_t>> bad = {{}, {1}, {2, 3}, {1, -1}, {1, 301}, {1, 3, 0}};
    for (const std::vector<int32_t>& values : bad) EXPECT_FALSE(TwistFile::Decode(values)) << values.size();
    EXPECT_EQ(TwistProgress::Merged({3}, {5}), TwistProgress{5});
    EXPECT_EQ(TwistProgress::Merged({5}, {3}), TwistProgress{5});
}

}  // namespace
}  // namespace dogbed

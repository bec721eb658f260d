// One game as a new player plays it, by touches only: from a fresh data folder through the start screen,
// the easy set and level 1, every dog dragged to its place, the hearts and the win panel, on to level 2.
#include <gtest/gtest.h>

#include "game/board/GridControl.h"
#include "game/pieces/BlockControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/screens/ScreensFixture.h"
#include "game/state/GameControl.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

class PlayThroughTest : public testing::ScreensFixture {};

TEST_F(PlayThroughTest, ANewPlayerWinsLevelOneAndGoesOnToLevelTwo) {
    Start();
    ASSERT_TRUE(Shown("panelStart"));
    TapAndSettle("ButtonStart");
    TapAndSettle("ButtonModeSelect2");
    ASSERT_EQ(TextOf("titleLevSelect"), "Easy 1-12");
    TapAndSettle("LevelButton0");
    ASSERT_TRUE(Shown("panelGame"));
    ASSERT_EQ(TextOf("titleLevel"), "Level - 1");

    LogCapture log;
    for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) {
        glm::vec3 home = scene.loader->SolutionPoint(i);
        DragPieceTo(i, {home.x, home.y});
        ASSERT_TRUE(piece(i).blockPlaced) << "piece " << i;
    }
    EXPECT_FALSE(Shown("panelGame")) << "the full bed hides the game screen";
    EXPECT_FALSE(Shown("panelWin"));
    ASSERT_TRUE(backend->RunUntil([&] { return Shown("panelWin"); }, 8.0f));
    EXPECT_TRUE(log.Contains("Win"));
    EXPECT_EQ(TextOf("txtLevelWon"), "Level 1 Complete");
    EXPECT_EQ(TextOf("txtWinSet"), "Easy set");  // its own line above
    EXPECT_GT(Find("txtWinSet")->GetComponent<UIRect>()->canvasFrame().min.y,
              Find("txtLevelWon")->GetComponent<UIRect>()->canvasFrame().max().y);
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 10, 1, 0, 0}));
    backend->RunFor(1.0f);  // the panel pops in before its next button can be pressed

    TapAndSettle("ButtonNextLevel");
    EXPECT_FALSE(Shown("panelWin"));
    EXPECT_TRUE(Shown("panelGame"));
    EXPECT_EQ(TextOf("titleLevel"), "Level - 2");
    EXPECT_EQ(scene.game->level, 1);
    EXPECT_FALSE(scene.grid->levelWon);
    EXPECT_FALSE(scene.loader->blockObjs.empty());
    EXPECT_EQ(scene.input->selectedObject(), nullptr) << "the last dog held went with level 1";
    EXPECT_EQ(prefs().GetInt("LastLevel0"), 1);
    // The first win opened the hints, so level 2 offers the free tutorial hint.
    EXPECT_TRUE(Shown("panelTutorial"));
    TapAndSettle("UseHintTuTorial");
    EXPECT_FALSE(Shown("panelTutorial"));

    ASSERT_TRUE(Tap("ButtonOpenOptions"));
    TapAndSettle("ButtonLevelSelect");
    EXPECT_EQ(TextOf("titleLevSelect"), "Easy 1-12");
    EXPECT_EQ(LevelButtonObject(0).GetComponent<Image>()->sprite, "level_won");
    EXPECT_EQ(LevelButtonObject(1).GetComponent<Image>()->sprite, "level_next");
    EXPECT_EQ(LevelButtonObject(2).GetComponent<Image>()->sprite, "level_locked");
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 10, 1, 0, 0}));
}

}  // namespace
}  // namespace dogbed

// Undo: the undo button and the keys Ctrl+Z and U take the last moves back one at a time (a drop, a turn, a
// dog taken back to the tray, a restart) down to the level as it began, and the button is dimmed when there
// is nothing to take back.
#include <gtest/gtest.h>

#include "game/input/MoveHistory.h"
#include "game/screens/ScreensFixture.h"

namespace dogbed {
namespace {

using testing::ScreensFixture;

class UndoTest : public ScreensFixture {
  protected:
    void SetUp() override {
        WriteProgress({0, 10, 10, 0, 0});
        Start();
        prefs().SetString("Tutorial", "TutorialComplete");
        prefs().SetString("TutorialB", "TutorialComplete");
        EnterLevel(2, 3);
        ASSERT_GE(scene.loader->blockObjs.size(), 2u);
        start = Dogs();
    }
    struct Dog {
        int32_t rotation;
        bool placed;
        glm::vec3 position;
        bool operator==(const Dog&) const = default;
    };
    std::vector<Dog> Dogs() {
        std::vector<Dog> dogs;
        for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i)
            dogs.push_back({piece(i).rotation, piece(i).blockPlaced, position(i)});
        return dogs;
    }
    MoveHistory& history() { return *scene.history; }
    Button& undoButton() { return *Find("ButtonUndo")->GetComponent<Button>(); }
    void PressUndo(const char* how) {
        if (std::string(how) == "button") {
            ASSERT_TRUE(Tap("ButtonUndo"));
        } else {
            input().KeyDown(how);
            Frames(1);
        }
        Frames(2);
    }
    // The bed holds exactly the blocked cells and the cells of the dogs lying in it.
    void ExpectOccupancyMatchesTheDogs() {
        std::vector<bool> expected(occupancy().size(), false);
        const GridString grid = ParseGridString(scene.grid->gridString).value();
        for (int32_t cell : grid.blocked) expected[static_cast<size_t>(cell)] = true;
        for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) {
            if (!piece(i).blockPlaced) continue;
            for (int32_t cell : piece(i).gridIndex) expected[static_cast<size_t>(cell)] = true;
        }
        EXPECT_EQ(occupancy(), expected);
    }
    std::vector<Dog> start;
};

TEST_F(UndoTest, EachMoveIsTakenBackInTurnDownToTheStart) {
    for (const char* how : {"button", "U", "Ctrl+Z"}) {
        SCOPED_TRACE(how);
        EXPECT_FALSE(history().CanUndo());
        EXPECT_FALSE(undoButton().interactable);  // dimmed: nothing to take back
        // A drop into the bed, a turn in the tray, and the first dog carried back to the tray.
        DragPieceTo(0, glm::vec2(scene.loader->SolutionPoint(0)));
        ASSERT_TRUE(piece(0).blockPlaced);
        const std::vector<Dog> dropped = Dogs();
        testing::PlayFixture::Tap(1);
        ASSERT_EQ(piece(1).rotation, (start[1].rotation + 1) % 4);
        const std::vector<Dog> turned = Dogs();
        DragPieceTo(0, glm::vec2(0.0f, -9.0f));
        ASSERT_FALSE(piece(0).blockPlaced);
        EXPECT_EQ(history().movesMade(), 3u);
        EXPECT_TRUE(undoButton().interactable);

        PressUndo(how);
        EXPECT_EQ(Dogs()[0], turned[0]);
        EXPECT_EQ(Dogs()[1].rotation, turned[1].rotation);
        ExpectOccupancyMatchesTheDogs();
        PressUndo(how);
        EXPECT_EQ(Dogs()[0], dropped[0]);
        EXPECT_EQ(Dogs()[1].rotation, start[1].rotation);
        ExpectOccupancyMatchesTheDogs();
        PressUndo(how);
        EXPECT_EQ(Dogs(), start);
        ExpectOccupancyMatchesTheDogs();
        EXPECT_FALSE(undoButton().interactable);
        PressUndo(how);  // nothing more to take back
        EXPECT_EQ(Dogs(), start);
    }
}

TEST_F(UndoTest, ARestartAsksNothingAndIsTakenBackLikeAnyMove) {
    DragPieceTo(0, glm::vec2(scene.loader->SolutionPoint(0)));
    DragPieceTo(1, glm::vec2(scene.loader->SolutionPoint(1)));
    ASSERT_TRUE(piece(0).blockPlaced && piece(1).blockPlaced);
    const std::vector<Dog> before = Dogs();
    ASSERT_TRUE(Tap("ButtonResetBlocks"));
    Frames(2);
    EXPECT_FALSE(piece(0).blockPlaced || piece(1).blockPlaced);
    EXPECT_EQ(history().movesMade(), 3u);
    PressUndo("button");
    EXPECT_EQ(Dogs(), before);
    ExpectOccupancyMatchesTheDogs();
}

// A dog carried from one place in the bed to another is a move though it neither turned nor left the bed.
TEST_F(UndoTest, ADogMovedWithinTheBedIsTakenBackToItsFormerCells) {
    const glm::vec2 solution(scene.loader->SolutionPoint(0));
    DragPieceTo(0, solution + glm::vec2(1.0f, -1.0f));
    ASSERT_TRUE(piece(0).blockPlaced);
    const std::vector<Dog> elsewhere = Dogs();
    DragPieceTo(0, solution);
    ASSERT_TRUE(piece(0).blockPlaced);
    ASSERT_NE(position(0), elsewhere[0].position);
    EXPECT_EQ(history().movesMade(), 2u);
    PressUndo("U");
    EXPECT_EQ(Dogs(), elsewhere);
    ExpectOccupancyMatchesTheDogs();
}

TEST_F(UndoTest, ANewLevelStartsWithNothingToTakeBack) {
    DragPieceTo(0, glm::vec2(scene.loader->SolutionPoint(0)));
    ASSERT_TRUE(history().CanUndo());
    ui().ButtonReloadLevel();
    Settle();
    Frames(1);
    EXPECT_FALSE(history().CanUndo());
    EXPECT_FALSE(undoButton().interactable);
    // Nor is a move taken back while a panel covers the level.
    DragPieceTo(0, glm::vec2(scene.loader->SolutionPoint(0)));
    ui().ButtonOpenOptions();
    input().KeyDown("U");
    Frames(2);
    EXPECT_TRUE(piece(0).blockPlaced);
}

}  // namespace
}  // namespace dogbed

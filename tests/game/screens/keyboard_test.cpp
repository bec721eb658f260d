// Keyboard play: Tab and the arrows move a visible focus over the buttons and Return or Space presses the
// focused one on every screen; in a level Tab picks a dog, the arrows move it a cell at a time, R turns it,
// Return drops it and Escape puts it back.
#include <gtest/gtest.h>

#include "engine/ButtonFocus.h"
#include "game/input/KeyboardPlay.h"
#include "game/screens/ScreensFixture.h"
#include "rules/Level.h"

namespace dogbed {
namespace {

using testing::ScreensFixture;

class KeyboardTest : public ScreensFixture {
  protected:
    void SetUp() override {
        WriteProgress({0, 10, 10, 0, 0});
        Start();
        prefs().SetString("Tutorial", "TutorialComplete");
        prefs().SetString("TutorialB", "TutorialComplete");
    }
    void Press(const char* key) {
        input().KeyDown(key);
        Frames(1);
    }
    std::string Focused() {
        GameObject* object = screens.focus->focusedObject();
        return object ? object->name : "";
    }
    int32_t Held() { return scene.keyboard->heldDog(); }
    // Carries the held dog with the arrow keys until its reference point lies on `target`.
    void ArrowTo(glm::vec3 target) {
        for (int step = 0; step < 20; ++step) {
            const glm::vec3 gap = target - position(static_cast<size_t>(Held()));
            if (std::abs(gap.x) < 0.5f && std::abs(gap.y) < 0.5f) return;
            if (std::abs(gap.x) >= 0.5f)
                Press(gap.x > 0.0f ? "Right" : "Left");
            else
                Press(gap.y > 0.0f ? "Up" : "Down");
        }
    }
};

TEST_F(KeyboardTest, TheFocusMovesOverTheButtonsAndReturnOrSpacePressesIt) {
    EXPECT_EQ(Focused(), "");  // no focus shows before a key
    Press("Tab");
    EXPECT_EQ(Focused(), "ButtonStart");
    GameObject* ring = Find("focusRing");
    ASSERT_TRUE(ring);
    Press("Return");
    Settle();
    ASSERT_TRUE(Shown("panelModeSelect"));
    EXPECT_FALSE(Shown("focusRing"));  // its button went with the start screen
    Press("Tab");
    EXPECT_EQ(Focused(), "ButtonBackToStart");  // reading order: the top-left corner first
    Press("Down");
    EXPECT_EQ(Focused(), "ButtonModeSelect2");
    Press("Down");
    EXPECT_EQ(Focused(), "ButtonModeSelect3");
    Press("Up");
    EXPECT_EQ(Focused(), "ButtonModeSelect2");
    Press("Space");
    Settle();
    EXPECT_TRUE(Shown("panelLevelSelect"));
    EXPECT_EQ(ui().modeIndex, 2);
}

// Before any focus shows, Return or Space presses a screen's only button (the start screen's Play), and
// nothing where there are several to choose from.
TEST_F(KeyboardTest, ReturnWithNoFocusPressesTheOnlyButton) {
    for (const char* key : {"Return", "Space"}) {
        SCOPED_TRACE(key);
        ui().ButtonBackToStart();
        Settle();
        ASSERT_TRUE(Shown("panelStart"));
        ASSERT_EQ(Focused(), "");
        Press(key);
        Settle();
        EXPECT_TRUE(Shown("panelModeSelect"));
        EXPECT_EQ(Focused(), "");
        Press(key);  // the mode screen has many buttons: none is guessed
        Settle();
        EXPECT_TRUE(Shown("panelModeSelect"));
    }
}

TEST_F(KeyboardTest, ALevelIsPlayedToItsWinWithTheKeysAlone) {
    EnterLevel(2, 3);
    const size_t dogs = scene.loader->blockObjs.size();
    for (size_t placed = 0; placed < dogs; ++placed) {
        Press("Tab");
        ASSERT_GE(Held(), 0);
        const size_t i = static_cast<size_t>(Held());
        EXPECT_TRUE(piece(i).blockHeld);
        EXPECT_FALSE(piece(i).blockPlaced);
        const Block& record = *scene.loader->tempList[i];
        for (int turn = 0;
             turn < 4 && ShapeKey(record.type, piece(i).rotation) != ShapeKey(record.type, record.rotation);
             ++turn)
            Press("R");
        ArrowTo(scene.loader->SolutionPoint(i));
        Press("Return");
        EXPECT_EQ(Held(), -1);
        EXPECT_TRUE(piece(i).blockPlaced) << "dog " << i;
    }
    EXPECT_TRUE(scene.grid->levelWon);
    backend->RunFor(4.0f);
    EXPECT_TRUE(Shown("panelWin"));
}

TEST_F(KeyboardTest, EscapePutsTheDogBackWhereItLayAndNothingElse) {
    EnterLevel(2, 3);
    DragPieceTo(0, glm::vec2(scene.loader->SolutionPoint(0)));
    ASSERT_TRUE(piece(0).blockPlaced);
    const std::vector<bool> cells = occupancy();
    const glm::vec3 inBed = position(0);
    // Tab takes the dogs in the tray first; a dog taken from the tray goes home.
    Press("Tab");
    ASSERT_EQ(Held(), 1);
    Press("Left");
    Press("Escape");
    EXPECT_EQ(Held(), -1);
    EXPECT_EQ(position(1), piece(1).blockOrigin);
    EXPECT_FALSE(piece(1).blockHeld);
    EXPECT_FALSE(Shown("panelOptions"));  // the back button did not see that Escape
    EXPECT_TRUE(Shown("panelGame"));
    // Once every tray dog has had its turn, Tab takes the one in the bed, and Escape lays it back there.
    for (int tab = 0; tab < 8 && Held() != 0; ++tab) Press("Tab");
    ASSERT_EQ(Held(), 0);
    EXPECT_FALSE(piece(0).blockPlaced);
    Press("Down");
    Press("Escape");
    EXPECT_TRUE(piece(0).blockPlaced);
    EXPECT_EQ(position(0), inBed);
    EXPECT_EQ(occupancy(), cells);
    // A finger on the level takes over from the keyboard: the dog goes back first.
    Press("Tab");
    ASSERT_GE(Held(), 0);
    const size_t held = static_cast<size_t>(Held());
    Down(0, glm::vec2(3.0f, -8.0f));
    Frames(1);
    Up(0);
    Frames(2);
    EXPECT_EQ(Held(), -1);
    EXPECT_EQ(position(held), piece(held).blockOrigin);
}

}  // namespace
}  // namespace dogbed

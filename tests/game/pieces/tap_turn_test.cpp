// A tap turns a dog where it lies; a drag moves it; the mouse holds a dog where it grabbed it.
#include <gtest/gtest.h>

#include "engine/Shake.h"
#include "support/PlayFixture.h"

namespace dogbed {
namespace {

using testing::PlayFixture;

Block B(int type, float x, float y) {
    return Block{type, x, y, 0};
}

// A 3 x 3 bed (cell centres x, y in -1, 0, 1) filled by three 1 x 3 dogs, one per row, and a 2 x 2 bed
// filled by one square dog, and a 3 x 2 bed of a square and an upright domino.
class TapTurnTest : public PlayFixture {
  protected:
    void SetUp() override {
        WriteLevels({std::string("3,3"), std::string("2,2"), std::string("3,2")},
                    {PieceSet{B(2, 0.5f, -0.5f), B(2, 0.5f, -1.5f), B(2, 0.5f, -2.5f)},
                     PieceSet{B(3, 0.5f, -0.5f)}, PieceSet{B(3, 0.5f, -0.5f), Block{1, 2.5f, -0.5f, 1}}});
        BuildScene();
        engine().prefs().SetString("Tutorial", "TutorialComplete");
    }
    // Where the middle of piece i's cells is drawn.
    glm::vec2 Middle(size_t i) {
        glm::vec3 low(1e9f), high(-1e9f);
        for (const glm::vec3& offset : piece(i).blockPositions) {
            low = glm::min(low, offset);
            high = glm::max(high, offset);
        }
        return glm::vec2(position(i) + (low + high) * 0.5f * piece(i).transform().localScale.x);
    }
    std::vector<bool> Cells(std::initializer_list<int> taken) {
        std::vector<bool> cells(9, false);
        for (int cell : taken) cells[static_cast<size_t>(cell)] = true;
        return cells;
    }
};

TEST_F(TapTurnTest, ATapTurnsADogInTheBedAboutItsMiddleAndNeverTakesItOut) {
    ASSERT_TRUE(Load(0, 0));
    DragPieceTo(1, {-1.0f, 0.0f});  // the middle row
    ASSERT_EQ(occupancy(), Cells({3, 4, 5}));
    // Upright about its middle cell: the middle column.
    Tap(1);
    EXPECT_TRUE(piece(1).blockPlaced);
    EXPECT_FALSE(piece(1).blockHeld);
    EXPECT_EQ(piece(1).rotation, 1);
    EXPECT_EQ(occupancy(), Cells({1, 4, 7}));
    EXPECT_EQ(position(1), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(piece(1).transform().localScale.x, 1.0f);
    // And back across the middle row.
    Tap(1);
    EXPECT_EQ(piece(1).rotation, 2);
    EXPECT_EQ(occupancy(), Cells({3, 4, 5}));
    // With the top row taken its turned cells are not free: it stays as it lies, unturned, and shakes.
    DragPieceTo(0, {-1.0f, 1.0f});
    ASSERT_EQ(occupancy(), Cells({0, 1, 2, 3, 4, 5}));
    const glm::vec3 before = position(1);
    const glm::quat facing = piece(1).transform().rotation();
    Down(0, glm::vec2(before + piece(1).blockPositions[0]));
    Frames(1);
    Up(0);
    Frames(2);
    ASSERT_NE(piece(1).GetComponent<Shake>(), nullptr);
    EXPECT_TRUE(piece(1).GetComponent<Shake>()->shaking());
    Frames(25);
    EXPECT_TRUE(piece(1).blockPlaced);
    EXPECT_EQ(piece(1).rotation, 2);
    EXPECT_EQ(piece(1).transform().rotation(), facing);
    EXPECT_EQ(position(1), before);
    EXPECT_EQ(occupancy(), Cells({0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(scene.input->rotating());
    EXPECT_TRUE(scene.input->canTouch);
}

// The turn is refused when any one of the cells the turned dog would take is not free, whichever it is: the
// middle row's dog turns upright onto cells 1, 4 and 7, and a dog across the top row takes 1 alone, one
// across the bottom row 7 alone. Each time the dog shakes where it lies and is never sent to the tray.
TEST_F(TapTurnTest, AnyOneTakenCellOfTheTurnedDogRefusesTheTurnInTheBed) {
    struct Case {
        const char* what;
        float row;
        std::vector<bool> taken;
    } cases[] = {
        {"cell 1 taken", 1.0f, Cells({0, 1, 2, 3, 4, 5})},
        {"cell 7 taken", -1.0f, Cells({3, 4, 5, 6, 7, 8})},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(0, 0)) << c.what;
        DragPieceTo(1, {-1.0f, 0.0f});
        DragPieceTo(0, {-1.0f, c.row});
        ASSERT_EQ(occupancy(), c.taken) << c.what;
        const glm::vec3 before = position(1);
        Down(0, glm::vec2(before + piece(1).blockPositions[0]));
        Frames(1);
        Up(0);
        Frames(2);
        ASSERT_NE(piece(1).GetComponent<Shake>(), nullptr) << c.what;
        EXPECT_TRUE(piece(1).GetComponent<Shake>()->shaking()) << c.what;
        Frames(25);
        EXPECT_TRUE(piece(1).blockPlaced) << c.what << ": sent to the tray";
        EXPECT_EQ(piece(1).rotation, 0) << c.what;
        EXPECT_EQ(position(1), before) << c.what;
        EXPECT_EQ(occupancy(), c.taken) << c.what;
    }
}

// The tutorial hand glides from the dog's own position to its hint object's, not between their middles:
// on a 1 x 3 dog the two differ by a cell.
TEST_F(TapTurnTest, TheTutorialHandGlidesFromTheDogsPositionToItsHint) {
    engine().prefs().DeleteKey("Tutorial");
    ASSERT_TRUE(Load(0, 0));
    ASSERT_TRUE(scene.loader->playTutorial);
    const size_t i = static_cast<size_t>(scene.loader->tutorialIndex);
    const glm::vec3 from = position(i), to = scene.loader->hintObjs[i]->transform().position();
    ASSERT_GT(glm::distance(glm::vec2(from), Middle(i)), 0.5f) << "the dog's position is its middle here";
    Transform& hand = scene.loader->tutorialHand->transform();
    for (int frames : {1, 20, 20}) {
        Frames(frames);
        const glm::vec3 at = hand.position();
        // On the segment from the dog's position to its hint's.
        const float along = glm::dot(at - from, to - from) / glm::dot(to - from, to - from);
        EXPECT_GE(along, 0.0f) << frames;
        EXPECT_LE(along, 1.0f) << frames;
        EXPECT_LT(glm::distance(at, from + (to - from) * along), 1e-4f) << frames;
    }
}

// A dog whose middle lies on a cell corner (the square) turns about that corner, so it keeps its own
// cells in a full bed instead of stepping a cell aside and being refused.
TEST_F(TapTurnTest, ATapTurnsASquareInTheBedOnItsOwnCells) {
    ASSERT_TRUE(Load(0, 2));
    DragPieceTo(0, glm::vec2(scene.grid->cells.origin()) + glm::vec2(0.5f, -0.5f));
    const std::vector<bool> squareCells = {true, true, false, true, true, false};
    ASSERT_EQ(occupancy(), squareCells);
    const glm::vec2 middle = Middle(0);
    Tap(0);
    EXPECT_TRUE(piece(0).blockPlaced);
    EXPECT_EQ(piece(0).rotation, 1);
    EXPECT_EQ(occupancy(), squareCells);
    EXPECT_NEAR(glm::distance(Middle(0), middle), 0.0f, 1e-5f);
}

TEST_F(TapTurnTest, ATapTurnsATrayDogAboutItsMiddleAndItsTrayPlaceGoesWithIt) {
    ASSERT_TRUE(Load(0, 1));
    const glm::vec2 middle = Middle(0);
    const float scale = piece(0).transform().localScale.x;
    const glm::quat facing = piece(0).transform().rotation();
    Tap(0);
    EXPECT_EQ(piece(0).rotation, 1);
    EXPECT_NE(piece(0).transform().rotation(), facing);
    EXPECT_FALSE(piece(0).blockPlaced);
    EXPECT_FALSE(piece(0).blockHeld);
    EXPECT_NEAR(glm::distance(Middle(0), middle), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(piece(0).transform().localScale.x, scale);
    EXPECT_EQ(piece(0).blockOrigin, position(0));
    EXPECT_FALSE(piece(0).highlight->activeSelf());
    EXPECT_FALSE(scene.loader->SomeDogMustTurn()) << "a square covers its place in any turn";
}

// A second tap while the dog still turns is not lost: it turns once more when the first turn ends.
TEST_F(TapTurnTest, ATapDuringATurnTurnsOnceMore) {
    ASSERT_TRUE(Load(0, 0));
    const glm::vec2 middle = Middle(2);
    for (int tap = 0; tap < 2; ++tap) {
        Down(0, middle);
        Frames(1);
        Up(0);
        Frames(5);
        ASSERT_TRUE(scene.input->rotating());
    }
    Frames(60);
    EXPECT_EQ(piece(2).rotation, 2);
    EXPECT_FALSE(scene.input->rotating());
    EXPECT_FALSE(piece(2).blockHeld);
}

TEST_F(TapTurnTest, ADogTurnedAwayFromItsPlaceMustTurnBack) {
    ASSERT_TRUE(Load(0, 0));
    EXPECT_FALSE(scene.loader->SomeDogMustTurn());
    Tap(2);
    EXPECT_TRUE(scene.loader->SomeDogMustTurn());
    Tap(2);
    EXPECT_FALSE(scene.loader->SomeDogMustTurn()) << "a 1 x 3 dog half turned covers its row again";
}

// From a tray dog's anchor cell: a touch that ends soon and near is a tap and turns it; one that moves
// further or lasts longer is a drag and does not.
TEST_F(TapTurnTest, OnlyAShortNearTouchIsATap) {
    struct Gesture {
        const char* name;
        glm::vec2 move;
        int frames;
        bool turns;
    } gestures[] = {
        {"a tap that slips a little", {0.1f, 0.1f}, 3, true},
        {"a quick short drag", {0.0f, 0.5f}, 3, false},
        {"a still press held past the tap time", {0.0f, 0.0f}, 30, false},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        ASSERT_TRUE(Load(0, 0));
        const glm::vec2 at(position(2) + piece(2).blockPositions[0] * piece(2).transform().localScale.x);
        Down(0, at);
        Frames(1);
        Move(0, at + g.move);
        Frames(g.frames);
        Up(0);
        Frames(30);
        EXPECT_EQ(piece(2).rotation, g.turns ? 1 : 0);
        EXPECT_FALSE(piece(2).blockHeld);
    }
}

TEST_F(TapTurnTest, TheMouseHoldsTheDogWhereItGrabbedItAndAFingerLiftsIt) {
    ASSERT_TRUE(Load(0, 0));
    // The mouse grabs the middle cell of dog 0 and carries it up onto the bed.
    const float trayScale = piece(0).transform().localScale.x;
    const glm::vec3 grabbed = piece(0).blockPositions[1];
    const glm::vec2 grab(position(0) + grabbed * trayScale);
    const glm::vec2 pointer(0.0f, 1.0f);
    input().FingerDown(5, Screen(grab), TouchSource::Mouse);
    Frames(1);
    for (int step = 1; step <= 10; ++step) {
        input().FingerMove(5, Screen(grab + (pointer - grab) * (static_cast<float>(step) / 10.0f)));
        Frames(1);
    }
    Frames(40);
    ASSERT_TRUE(piece(0).blockHeld);
    const float held = piece(0).transform().localScale.x;
    EXPECT_NEAR(glm::distance(glm::vec2(position(0) + grabbed * held), pointer), 0.0f, 1e-3f);
    Up(5);
    Frames(1);
    EXPECT_TRUE(piece(0).blockPlaced);  // dropped where the pointer showed it: the top row
    EXPECT_EQ(occupancy(), Cells({0, 1, 2}));
    // A finger carries dog 1 with its lowest cell 1.75 above the fingertip.
    const glm::vec2 finger(position(1) + piece(1).blockPositions[0] * piece(1).transform().localScale.x);
    Down(0, finger);
    Frames(40);
    EXPECT_NEAR(position(1).y - finger.y, 1.75f - piece(1).bottomPos().y, 1e-3f);
    EXPECT_NEAR(position(1).x, finger.x - piece(1).blockPositions[0].x * trayScale, 1e-3f);
    Up(0);
    Frames(1);
}

// The frame a tap starts a turn locks the touches: a second finger landing on another dog in that frame
// picks nothing, and the turn stays with the tapped dog.
TEST_F(TapTurnTest, AFingerLandingAsATapEndsPicksNothingWhileTheDogTurns) {
    ASSERT_TRUE(Load(0, 0));
    Down(0, Middle(0));
    Frames(1);
    Up(0);
    Down(1, glm::vec2(position(1) + piece(1).blockPositions[0] * piece(1).transform().localScale.x));
    Frames(1);
    ASSERT_TRUE(scene.input->rotating());
    EXPECT_EQ(scene.input->selectedObject(), &piece(0).gameObject());
    Up(1);
    Frames(30);
    EXPECT_EQ(piece(0).rotation, 1);
    EXPECT_EQ(piece(1).rotation, 0);
    EXPECT_FALSE(piece(1).blockHeld);
}

// A flick faster than a frame (a trackpad): the mouse goes down on a dog, moves far and lets go before the
// next frame, and the dog is still carried where the pointer went.
TEST_F(TapTurnTest, AFlickWithinOneFrameStillCarriesTheDog) {
    ASSERT_TRUE(Load(0, 0));
    const glm::vec3 grabbed = piece(0).blockPositions[1];
    const glm::vec2 grab(position(0) + grabbed * piece(0).transform().localScale.x);
    const glm::vec2 pointer(0.0f, 1.0f);  // the middle of the bed's top row
    ASSERT_GT(glm::distance(Screen(grab), Screen(pointer)), 250.0f);
    input().FingerDown(5, Screen(grab), TouchSource::Mouse);
    input().FingerMove(5, Screen(pointer));
    input().FingerUp(5, Screen(pointer));
    Frames(3);
    EXPECT_TRUE(piece(0).blockPlaced);
    EXPECT_EQ(occupancy(), Cells({0, 1, 2}));
}

}  // namespace
}  // namespace dogbed

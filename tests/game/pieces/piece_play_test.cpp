// Pieces in play: the tray, drops that fit or not, previews, turns, picking, hearts, hints and the hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Particles.h"
#include "storage/Log.h"
#include "support/PlayFixture.h"

namespace dogbed {
namespace {

using testing::PlayFixture;

Block B(int type, float x, float y, int rotation = 0) {
    return Block{type, x, y, rotation};
}

// A 2 x 2 bed (grid origin (-1, 1)) filled by two 1 x 2 dogs, one per row; a 3 x 2 bed for a plus... and
// a few broken levels.
class PiecePlayTest : public PlayFixture {
  protected:
    void SetUp() override {
        WriteLevels(
            {std::string("2,2"), std::string("3,3,0,2,6,8"), std::string("4,4"), std::string("2,2"),
             std::string("2,2")},
            {PieceSet{B(1, 0.5f, -0.5f), B(1, 0.5f, -1.5f)}, PieceSet{B(13, 1.5f, -1.5f)},
             PieceSet{B(0, 0.5f, -0.5f), B(1, 0.5f, -0.5f), B(3, 0.5f, -0.5f, 5), B(2, 0.5f, -0.5f, -1)},
             PieceSet{B(1, 0.5f, -0.5f), B(99, 0.5f, -1.5f)}, PieceSet{}});
        BuildScene();
    }
};

TEST_F(PiecePlayTest, PiecesWaitInTheTrayTurnedAndCentred) {
    ASSERT_TRUE(Load(0, 2));
    // Before centring: x0 = -4 for the easy set, each piece's left cell edge on the cursor; after it the
    // span of cell centres is centred on x = 0.
    // The turned 2 x 2 reaches left of its reference point; the 1 x 3's right cell lands exactly on the row
    // limit (3.5), which keeps it in the row.
    const float before[] = {-3.5f, -2.5f, 0.5f, 1.5f};
    float offset = -(-3.5f + 3.5f) / 2.0f;
    ASSERT_EQ(scene.loader->blockObjs.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(position(i).x, before[i] + offset) << i;
        EXPECT_EQ(piece(i).blockOrigin, position(i));
        EXPECT_FLOAT_EQ(piece(i).transform().localScale.x, 0.85f);
    }
    EXPECT_FLOAT_EQ(position(0).y, -3.0f);
    // Rotation 5 acts as one turn, -1 as none; the turn shows in the cell offsets and the drawing.
    EXPECT_EQ(piece(2).rotation, 1);
    EXPECT_EQ(piece(2).blockPositions[2], glm::vec3(-1, 0, 0));
    EXPECT_NEAR(piece(2).transform().localEulerZ(), 270.0f, 1e-3f);
    EXPECT_EQ(piece(3).rotation, 0);
    // Drawing order and the objects around each piece.
    auto* renderer = piece(1).GetComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->sortingLayerName, "Dogs");
    EXPECT_EQ(renderer->sortingOrder, 5);
    EXPECT_EQ(piece(1).highlight->GetComponent<SpriteRenderer>()->sortingOrder, 4);
    EXPECT_FALSE(piece(1).highlight->activeSelf());
    EXPECT_EQ(piece(1).blockTemp->GetComponent<SpriteRenderer>()->color, glm::vec4(0, 0, 0, 0.65f));
    glm::vec3 shadowGap = piece(1).blockTemp->transform().position() - position(1);
    EXPECT_NEAR(shadowGap.x, 0.85f * 0.08f, 1e-6f);
    EXPECT_EQ(scene.loader->hintObjs[1]->name, "hint 1");
    EXPECT_EQ(scene.loader->hintObjs[1]->transform().position(), glm::vec3(0, 100, 0));
}

TEST_F(PiecePlayTest, TheTrayIsCentredOnTheSpanOfItsCells) {
    ASSERT_TRUE(Load(0, 0));
    // Two 1 x 2 dogs from x0 = -4: cell centres span -3.5 to -0.5, so the tray moves right by 2.
    const float centred[] = {-1.5f, 0.5f};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(position(i).x, centred[i]) << i;
        EXPECT_EQ(piece(i).blockOrigin, position(i)) << i;  // the tray place a reset returns to
        EXPECT_NEAR(piece(i).blockTemp->transform().position().x - position(i).x, 0.85f * 0.08f, 1e-6f) << i;
    }
}

TEST_F(PiecePlayTest, ADropSnapsWholeOrNotAtAll) {
    ASSERT_TRUE(Load(0, 0));
    glm::vec3 origin = scene.grid->cells.origin();
    std::vector<bool> empty = occupancy();

    // Piece 0 onto its solution: snapped, both cells claimed, full size, edge shown.
    DragPieceTo(0, {origin.x + 0.5f, origin.y - 0.5f});
    EXPECT_TRUE(piece(0).blockPlaced);
    EXPECT_EQ(position(0), glm::vec3(-0.5f, 0.5f, 0));
    EXPECT_EQ(piece(0).gridIndex, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(occupancy(), (std::vector<bool>{true, true, false, false}));
    EXPECT_FLOAT_EQ(piece(0).transform().localScale.x, 1.0f);
    EXPECT_TRUE(piece(0).blockTop->activeSelf());

    // Piece 1 onto the same cells: nothing changes, and it goes back to its tray place.
    glm::vec3 tray = piece(1).blockOrigin;
    DragPieceTo(1, {-0.5f, 0.5f});
    EXPECT_FALSE(piece(1).blockPlaced);
    EXPECT_TRUE(piece(1).gridIndex.empty());
    EXPECT_EQ(occupancy(), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(position(1), tray);

    // Half off the bed: the anchor finds a cell, the other cell does not; still nothing is claimed.
    DragPieceTo(1, {0.5f, -0.5f});
    EXPECT_FALSE(piece(1).blockPlaced);
    EXPECT_EQ(occupancy(), (std::vector<bool>{true, true, false, false}));

    // Dropped in the tray area below the drop line: it stays where it was let go, at tray size; a reset
    // still sends it home.
    DragPieceTo(1, {2.0f, -5.0f});
    EXPECT_NEAR(position(1).x, 2.0f, 1e-3f);
    EXPECT_NEAR(position(1).y, -5.0f, 1e-3f);
    EXPECT_FLOAT_EQ(piece(1).transform().localScale.x, 0.85f);
    scene.loader->ResetBlocks();
    EXPECT_EQ(position(1), tray);
    EXPECT_EQ(position(0), piece(0).blockOrigin);
    EXPECT_EQ(occupancy(), empty);  // the reset lifted piece 0 off the bed too
}

TEST_F(PiecePlayTest, APreviewNeverChangesTheOccupancy) {
    ASSERT_TRUE(Load(0, 0));
    DragPieceTo(0, {-0.5f, 0.5f});
    std::vector<bool> placed = occupancy();
    // Hold piece 1 over the free row, where it fits, then over the taken one, frame by frame.
    glm::vec2 grab(position(1));
    Down(0, grab);
    Frames(1);
    float lift = 1.75f - piece(1).bottomPos().y;
    for (glm::vec2 target : {glm::vec2(-0.5f, -0.5f), glm::vec2(-0.5f, 0.5f), glm::vec2(-0.5f, -0.5f)}) {
        Move(0, target - glm::vec2(0, lift));
        for (int f = 0; f < 30; ++f) {
            Frames(1);
            ASSERT_EQ(occupancy(), placed);
        }
    }
    // Over the free row the shadow shows the landing place; the held piece is lifted and highlighted.
    EXPECT_EQ(piece(1).blockTemp->transform().position(), glm::vec3(-0.5f, -0.5f, 0));
    EXPECT_TRUE(piece(1).highlight->activeSelf());
    EXPECT_FLOAT_EQ(piece(1).transform().localScale.x, 0.9f);
    Up(0);
    Frames(1);
    EXPECT_TRUE(piece(1).blockPlaced);
}

TEST_F(PiecePlayTest, FourTurnsGiveThePieceBack) {
    ASSERT_TRUE(Load(0, 1));
    BlockControl& plus = piece(0);
    plus.RotateBlock();
    plus.RotateBlock();
    plus.RotateBlock();
    plus.RotateBlock();
    EXPECT_EQ(plus.rotation, 0);
    ASSERT_TRUE(Load(0, 0));
    std::vector<glm::vec3> start = piece(0).blockPositions;
    for (int turn = 1; turn <= 4; ++turn) {
        piece(0).RotateBlock();
        EXPECT_EQ(piece(0).rotation, turn % 4);
        if (turn < 4) {
            EXPECT_NE(piece(0).blockPositions, start);
        }
    }
    EXPECT_EQ(piece(0).blockPositions, start);
}

TEST_F(PiecePlayTest, TheTouchPicksTheVerticallyNearestPieceAndTheFirstOnATie) {
    ASSERT_TRUE(Load(0, 0));
    piece(0).transform().SetPosition({0.0f, -4.0f, 0.0f});
    piece(1).transform().SetPosition({0.0f, -3.5f, 0.0f});
    scene.input->CheckTouch({0.0f, -3.625f}, 0);  // 0.375 from piece 0, 0.125 from piece 1
    EXPECT_EQ(scene.input->selectedObject(), &piece(1).gameObject());
    scene.input->objectSelected = false;
    scene.input->CheckTouch({0.0f, -3.75f}, 0);  // equally near: the first hit
    EXPECT_EQ(scene.input->selectedObject(), &piece(0).gameObject());
    scene.input->objectSelected = false;
    scene.input->CheckTouch({5.0f, 5.0f}, 0);  // empty space
    EXPECT_FALSE(scene.input->objectSelected);
    EXPECT_EQ(scene.input->selectedObject(), &piece(0).gameObject());
}

TEST_F(PiecePlayTest, LiftingAnyFingerDropsTheHeldPiece) {
    ASSERT_TRUE(Load(0, 0));
    Down(0, glm::vec2(position(0)));
    Frames(20);  // held past a tap: picked up
    ASSERT_TRUE(scene.input->objectSelected);
    Down(1, {3.0f, 3.0f});  // a second finger picks nothing while a piece is held
    Frames(2);
    EXPECT_EQ(scene.input->selectedObject(), &piece(0).gameObject());
    Up(1);
    Frames(1);
    EXPECT_FALSE(scene.input->objectSelected);
    EXPECT_FALSE(engine().audio().played().empty());
}

// At 60 frames a second the held piece closes (4 d + 1) x 11/60 of a gap d in a frame, all of it from
// about 1.11 units on; and the drag runs once for every touch in the frame's list.
TEST_F(PiecePlayTest, TheHeldPieceCatchesUpWithTheFingerOncePerTouch) {
    ASSERT_TRUE(Load(0, 0));
    glm::vec2 finger(position(0));
    Down(0, finger);
    Frames(90);  // settled on the finger's target
    ASSERT_TRUE(scene.input->objectSelected);
    auto stepBy = [&](float gap) {
        float before = position(0).x;
        finger.x += gap;
        Move(0, finger);
        Frames(1);
        float moved = position(0).x - before;
        Frames(90);
        return moved;
    };
    EXPECT_NEAR(stepBy(1.0f), 5.0f * 11.0f / 60.0f, 1e-4f);  // 0.92 of the gap
    EXPECT_NEAR(stepBy(1.2f), 1.2f, 1e-4f);                  // clamped: onto the target
    EXPECT_NEAR(stepBy(-0.01f), -0.01f * 1.04f * 11.0f / 60.0f, 1e-5f);

    Down(1, {3.0f, 3.0f});  // a second finger, holding nothing
    Frames(90);
    float first = 5.0f * 11.0f / 60.0f;
    float left = 1.0f - first;
    float second = (4.0f * left + 1.0f) * 11.0f / 60.0f;
    EXPECT_NEAR(stepBy(1.0f), first + left * second, 1e-4f);  // the gap closed twice in the frame
}

TEST_F(PiecePlayTest, TouchesCanBeLockedAndTheSelectionAskedFor) {
    ASSERT_TRUE(Load(0, 0));
    EXPECT_EQ(scene.input->getSelectedObj(), nullptr);  // nothing picked yet
    Down(0, glm::vec2(position(0)));
    Frames(1);
    ASSERT_TRUE(scene.input->objectSelected);
    EXPECT_EQ(scene.input->getSelectedObj(), &piece(0).gameObject());
    // A lock lets go of the hold without dropping the piece, and hides the selection.
    scene.input->SetTouch(false);
    EXPECT_FALSE(scene.input->canTouch);
    EXPECT_FALSE(scene.input->objectSelected);
    EXPECT_EQ(scene.input->getSelectedObj(), nullptr);
    glm::vec3 held = position(0);
    Move(0, glm::vec2(held) + glm::vec2(1.0f, 0.0f));
    Frames(5);
    EXPECT_EQ(position(0), held);  // no drag while locked
    EXPECT_FALSE(piece(0).blockPlaced);
    Up(0);
    Frames(1);
    EXPECT_FALSE(piece(0).blockPlaced);  // nor a drop
    // Unlocked, a touch on empty space picks nothing; the last piece stays the selection.
    scene.input->SetTouch(true);
    EXPECT_TRUE(scene.input->canTouch);
    EXPECT_EQ(scene.input->getSelectedObj(), &piece(0).gameObject());
    Down(0, {4.0f, 4.0f});
    Frames(1);
    EXPECT_FALSE(scene.input->objectSelected);
}

TEST_F(PiecePlayTest, AHoldingTouchThatVanishesDropsThePiece) {
    ASSERT_TRUE(Load(0, 0));
    Down(0, {3.0f, 3.0f});
    Down(1, glm::vec2(position(1)));
    Frames(1);
    ASSERT_TRUE(scene.input->objectSelected);  // held by the touch at index 1
    // The system takes finger 0 without an end, so index 1 is gone from the list.
    input().FingerUp(0);
    Frames(1);
    input().CancelAll();
    Frames(1);
    EXPECT_FALSE(scene.input->objectSelected);
    EXPECT_FALSE(piece(1).highlight->activeSelf());
}

TEST_F(PiecePlayTest, TheTurnKeyTurnsTheLastPieceInAThirdOfASecond) {
    ASSERT_TRUE(Load(0, 0));
    input().KeyDown("R");
    Frames(1);
    EXPECT_FALSE(scene.input->rotating());  // no piece touched yet
    DragPieceTo(0, {-0.5f, 0.5f});
    ASSERT_TRUE(piece(0).blockPlaced);
    input().KeyDown("R");
    Frames(1);
    EXPECT_TRUE(scene.input->rotating());
    EXPECT_FALSE(scene.input->canTouch);
    EXPECT_FALSE(piece(0).blockPlaced);  // lifted for the turn
    EXPECT_EQ(occupancy(), (std::vector<bool>{false, false, false, false}));
    input().KeyDown("R");  // ignored while the turn runs
    Frames(17);            // 18 frames: 0.3 s
    EXPECT_TRUE(scene.input->rotating());
    Frames(3);
    EXPECT_FALSE(scene.input->rotating());
    EXPECT_TRUE(scene.input->canTouch);
    EXPECT_EQ(piece(0).rotation, 1);
    EXPECT_NEAR(piece(0).transform().localEulerZ(), 270.0f, 1e-3f);
    // Turned upright about its anchor cell it fills column 0 of the bed.
    EXPECT_TRUE(piece(0).blockPlaced);
    EXPECT_EQ(occupancy(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(PiecePlayTest, ASelectionDoesNotOutliveItsLevel) {
    ASSERT_TRUE(Load(0, 0));
    Down(0, glm::vec2(position(0)));
    Frames(1);
    ASSERT_TRUE(scene.input->objectSelected);
    ASSERT_TRUE(Load(0, 2));  // the held piece goes with its level
    input().KeyDown("R");
    Up(0);
    Frames(2);
    EXPECT_EQ(scene.input->selectedObject(), nullptr);
    EXPECT_FALSE(scene.input->objectSelected);
    EXPECT_FALSE(scene.input->rotating());
}

TEST_F(PiecePlayTest, ADogTurnedWhileHeldLetsGoOfItsCellsWhenTheDragGoesOn) {
    ASSERT_TRUE(Load(0, 0));
    // Hold piece 0 over its place in the bed and turn it: the turn ends by placing it there.
    glm::vec2 grab(position(0));
    Down(0, grab);
    Frames(1);
    float lift = 1.75f - piece(0).bottomPos().y;
    Move(0, glm::vec2(-0.5f, 0.5f) - glm::vec2(0.0f, lift));
    Frames(40);
    input().KeyDown("R");
    Frames(25);
    ASSERT_FALSE(scene.input->rotating());
    ASSERT_TRUE(scene.input->objectSelected);  // the hold was kept through the turn
    // The drag resumes with the same finger: the dog is held again and claims nothing.
    Move(0, glm::vec2(2.0f, -6.0f));
    Frames(30);
    EXPECT_FALSE(piece(0).blockPlaced);
    EXPECT_EQ(occupancy(), (std::vector<bool>{false, false, false, false}));
    Up(0);
    Frames(1);
    EXPECT_EQ(occupancy(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(PiecePlayTest, TheWinIsReportedAfterTheHearts) {
    ASSERT_TRUE(Load(0, 0));
    scene.game->levelData = {0, 10, 0, 0, 0};
    DragPieceTo(0, {-0.5f, 0.5f});
    EXPECT_FALSE(scene.grid->levelWon);
    LogCapture log;
    DragPieceTo(1, {-0.5f, -0.5f});
    ASSERT_TRUE(scene.grid->levelWon);
    EXPECT_EQ(engine().prefs().GetString("Tutorial"), "TutorialComplete");
    EXPECT_FALSE(scene.input->canTouch);
    // DragPieceTo ends one frame after the release, in which the win began.
    double start = engine().time() - backend->frameTime();
    ASSERT_TRUE(backend->RunUntil([&] { return log.Contains("Win"); }, 3.0f));
    double took = engine().time() - start;
    EXPECT_GE(took, 2 * 0.12 + 1.25 - 1e-6);
    EXPECT_LE(took, 2 * 0.12 + 1.25 + 3.0 / 60.0);
    EXPECT_EQ(scene.game->levelData[2], 1);
    for (size_t i = 0; i < 2; ++i) {  // every heart has been shown over its piece and is still rising
        EXPECT_TRUE(scene.loader->hearts[i]->activeSelf()) << i;
        EXPECT_FLOAT_EQ(scene.loader->hearts[i]->transform().position().x, position(i).x) << i;
    }
}

TEST_F(PiecePlayTest, AtTheWinABurstAndASoundThenAHeartRisesFromEachPieceInTurn) {
    ASSERT_TRUE(Load(0, 0));
    scene.game->levelData = {0, 10, 0, 0, 0};
    DragPieceTo(0, {-0.5f, 0.5f});
    auto* burst = scene.loader->heartParticles->GetComponent<ParticleSystem>();
    const int burstsBefore = burst->playCount();
    engine().audio().ClearPlayed();
    DragPieceTo(1, {-0.5f, -0.5f});  // ends in the frame the win began
    ASSERT_TRUE(scene.loader->gameWon);
    EXPECT_EQ(burst->playCount(), burstsBefore + 1);
    EXPECT_EQ(scene.loader->heartParticles->transform().position(), glm::vec3(0.0f));
    const auto& played = engine().audio().played();
    EXPECT_EQ(
        std::count_if(played.begin(), played.end(), [](const PlayedSound& p) { return p.clip == "win"; }), 1);

    const float dt = backend->frameTime();
    Transform& first = scene.loader->hearts[0]->transform();
    GameObject& second = *scene.loader->hearts[1];
    EXPECT_TRUE(scene.loader->hearts[0]->activeSelf());
    EXPECT_FLOAT_EQ(first.position().x, position(0).x);
    EXPECT_NEAR(first.position().y, position(0).y, 1.5f * dt + 1e-5f);
    EXPECT_FALSE(second.activeSelf());  // its turn comes 0.12 s later
    EXPECT_EQ(second.transform().position(), glm::vec3(100, 100, 0));

    // Each frame a shown heart rises 1.5 units a second and its scale closes 8 x dt of the way to 0.75.
    glm::vec3 at = first.position();
    float scale = first.localScale.x;
    EXPECT_GT(scale, 1.3f);  // from 1.45
    Frames(1);
    EXPECT_NEAR(first.position().y - at.y, 1.5f * dt, 1e-5f);
    EXPECT_NEAR(first.localScale.x, scale + (0.75f - scale) * 8.0f * dt, 1e-5f);
    EXPECT_FLOAT_EQ(first.localScale.y, first.localScale.x);

    double start = engine().time() - dt;
    ASSERT_TRUE(backend->RunUntil([&] { return second.activeSelf(); }, 1.0f));
    EXPECT_NEAR(engine().time() - start, 0.12, dt + 1e-6);
    EXPECT_FLOAT_EQ(second.transform().position().x, position(1).x);
    EXPECT_NEAR(second.transform().position().y, position(1).y, 1.5f * dt + 1e-5f);

    // A heart hides once it passes y = 4, by then shrunk to 0.75.
    float lastShown = first.position().y;
    while (scene.loader->hearts[0]->activeSelf() && engine().time() < start + 5.0) {
        lastShown = first.position().y;
        Frames(1);
    }
    EXPECT_FALSE(scene.loader->hearts[0]->activeSelf());
    EXPECT_LE(lastShown, 4.0f);
    EXPECT_GT(first.position().y, 4.0f);
    EXPECT_NEAR(first.localScale.x, 0.75f, 1e-3f);
}

TEST_F(PiecePlayTest, HintsGoToTheLargestUnsolvedPieceFirstOfEquals) {
    engine().prefs().SetString("Tutorial", "TutorialComplete");
    ASSERT_TRUE(Load(0, 2));  // kinds 0, 1, 3 and 2: cells 1, 2, 4, 3
    scene.game->levelData = {0, 3, 0, 0, 0};
    scene.loader->ShowHint();
    EXPECT_TRUE(scene.loader->hintUsed[2]);
    EXPECT_TRUE(scene.loader->hintObjs[2]->activeSelf());
    EXPECT_EQ(scene.loader->hintObjs[2]->transform().position(), scene.loader->SolutionPoint(2));
    EXPECT_EQ(scene.game->hintCount(), 2);
    EXPECT_EQ(engine().audio().played().back().clip, "hint");
    auto* star = scene.loader->effectStar->GetComponent<ParticleSystem>();
    EXPECT_EQ(star->playCount(), 1);  // the star shines where the hint is shown
    EXPECT_EQ(scene.loader->effectStar->transform().position(), scene.loader->SolutionPoint(2));
    // A piece lying on its solution point is never chosen, even without a hint.
    piece(3).transform().SetPosition(scene.loader->SolutionPoint(3));
    scene.loader->ShowHint();
    EXPECT_TRUE(scene.loader->hintUsed[1]);
    EXPECT_FALSE(scene.loader->hintUsed[3]);
    scene.loader->ShowHint();
    EXPECT_TRUE(scene.loader->hintUsed[0]);
    size_t sounds = engine().audio().played().size();
    scene.loader->ShowHint();  // nothing left: nothing spent, nothing heard or seen
    EXPECT_EQ(scene.game->hintCount(), 0);
    EXPECT_EQ(engine().audio().played().size(), sounds);
    EXPECT_EQ(star->playCount(), 3);
    EXPECT_EQ(scene.loader->effectStar->transform().position(), scene.loader->SolutionPoint(0));

    // Equal sizes: the first in the list wins.
    ASSERT_TRUE(Load(0, 0));
    scene.loader->ShowHint();
    EXPECT_TRUE(scene.loader->hintUsed[0]);
    EXPECT_FALSE(scene.loader->hintUsed[1]);
}

TEST_F(PiecePlayTest, TheTutorialHandMovesOnOnlyWhenItsPieceIsInPlace) {
    scene.game->levelData = {0, 10, 0, 0, 0};
    ASSERT_TRUE(Load(0, 0));  // no "Tutorial" preference yet: the hand runs
    ASSERT_TRUE(scene.loader->playTutorial);
    EXPECT_EQ(scene.loader->tutorialIndex, 0);
    EXPECT_TRUE(scene.loader->tutorialHand->activeSelf());
    EXPECT_EQ(scene.game->hintCount(), 10);  // the tutorial's hint is free
    // The hand glides from the piece towards its hint.
    Frames(30);
    glm::vec3 hand = scene.loader->tutorialHand->transform().position();
    EXPECT_GT(hand.y, position(0).y);
    // Dropped elsewhere: still pointing at it.
    DragPieceTo(0, {-0.5f, -0.5f});
    EXPECT_TRUE(piece(0).blockPlaced);
    EXPECT_EQ(scene.loader->tutorialIndex, 0);
    // Dropped on its hint: the hint hides and the hand moves to the next piece.
    DragPieceTo(0, {-0.5f, 0.5f});
    EXPECT_FALSE(scene.loader->hintObjs[0]->activeSelf());
    EXPECT_EQ(scene.loader->tutorialIndex, 1);
    // Picking it up from its hint shows the hint again.
    Down(0, glm::vec2(position(0)));
    Frames(20);
    EXPECT_TRUE(scene.loader->hintObjs[0]->activeSelf());
    Up(0);
    Frames(1);
    DragPieceTo(1, {-0.5f, -0.5f});
    EXPECT_FALSE(scene.loader->playTutorial);
    EXPECT_FALSE(scene.loader->tutorialHand->activeSelf());
}

// The hand glides from the piece to its hint in 1/0.85 s, waits out of view as long again, then glides again.
TEST_F(PiecePlayTest, TheTutorialHandGlidesPausesAndGlidesAgain) {
    ASSERT_TRUE(Load(0, 0));
    ASSERT_TRUE(scene.loader->playTutorial);
    const double start = engine().time() - backend->frameTime();
    const glm::vec3 from = position(0);
    const glm::vec3 to = scene.loader->hintObjs[0]->transform().position();
    Transform& hand = scene.loader->tutorialHand->transform();
    const glm::vec3 parked(100, 100, 0);
    const float perFrame = glm::distance(from, to) * 0.85f * backend->frameTime();
    Frames(30);
    float t = 0.85f * static_cast<float>(engine().time() - start);
    EXPECT_LT(glm::distance(hand.position(), from + (to - from) * t), perFrame + 1e-4f);

    ASSERT_TRUE(backend->RunUntil([&] { return hand.position() == parked; }, 2.0f));
    EXPECT_NEAR(engine().time() - start, 1.0 / 0.85, 1.0 / 60.0 + 1e-6);
    // The frame that passes 2 starts the count again; the next one shows the hand.
    ASSERT_TRUE(backend->RunUntil([&] { return hand.position() != parked; }, 2.0f));
    EXPECT_NEAR(engine().time() - start, 2.0 / 0.85 + 1.0 / 60.0, 1.0 / 60.0 + 1e-6);
    EXPECT_LT(glm::distance(hand.position(), from), 2.0f * perFrame);  // back at the start of its glide
}

TEST_F(PiecePlayTest, BadPieceDataIsReportedAndCleanedUp) {
    size_t before = engine().objects().size();
    struct Case {
        int level;
        const char* reason;
    };
    for (const Case& c : {Case{3, "piece 1 has the unknown kind 99"}, Case{7, "has 5 levels"}}) {
        LogCapture log;
        EXPECT_FALSE(scene.grid->LoadLevel(0, c.level)) << c.reason;
        EXPECT_TRUE(log.Contains("level " + std::to_string(c.level) + " of size set 0")) << c.reason;
        EXPECT_TRUE(log.Contains(c.reason)) << c.reason;
        Frames(1);
        EXPECT_EQ(engine().objects().size(), before) << c.reason;
    }
    ASSERT_TRUE(Load(0, 4));  // an empty piece set: nothing to place, and the hand has nothing to show
    EXPECT_TRUE(scene.loader->blockObjs.empty());
    EXPECT_FALSE(scene.loader->tutorialHand->activeSelf());
}

}  // namespace
}  // namespace dogbed

namespace dogbed {
namespace {

// A set's two files are read and decoded once: later levels of the set come from the decoded set, even
// when the files have changed since (the assets do not change while the game runs). A set that failed to
// load is read again the next time.
using DecodedSetTest = testing::PlayFixture;

TEST_F(DecodedSetTest, ASetIsDecodedOnceAndAFailedOneIsReadAgain) {
    WriteLevels(
        {std::string("2,2"), std::string("2,2")},
        {PieceSet{Block{1, 0.5f, -0.5f, 0}, Block{1, 0.5f, -1.5f, 0}}, PieceSet{Block{3, 0.5f, -0.5f, 0}}});
    BuildScene();
    ASSERT_TRUE(Load(0, 0));
    ASSERT_TRUE(Files::WriteAtomic(assets.path() / "grids.dat", std::string("damaged")));
    ASSERT_TRUE(Files::WriteAtomic(assets.path() / "blocks.dat", std::string("damaged")));
    ASSERT_TRUE(Load(0, 1));
    EXPECT_EQ(scene.loader->blockObjs.size(), 1u);

    scene.grid->gridText[1] = "grids1.dat";
    scene.loader->blockText[1] = "blocks1.dat";
    EXPECT_FALSE(Load(1, 0));  // no such files yet
    ASSERT_TRUE(
        Files::WriteAtomic(assets.path() / "grids1.dat", ObjectStream::WriteGridList({std::string("2,2")})));
    ASSERT_TRUE(Files::WriteAtomic(assets.path() / "blocks1.dat",
                                   ObjectStream::WriteBlockList({PieceSet{Block{3, 0.5f, -0.5f, 0}}})));
    EXPECT_TRUE(Load(1, 0));
    EXPECT_TRUE(Load(0, 0));  // back to the first set, still decoded
    EXPECT_EQ(scene.loader->blockObjs.size(), 2u);
}

// A bed whose left column takes a bar of four standing on its reference point: the tallest a dog stands
// above the finger.
class HeldDogInViewTest : public PlayFixture, public ::testing::WithParamInterface<glm::ivec2> {
  protected:
    void SetUp() override {
        WriteLevels({std::string("4,4")}, {PieceSet{B(4, 0.5f, -3.5f, 3)}});
        screenSize = GetParam();
        BuildScene();
        ASSERT_TRUE(Load(0, 0));
    }
    // How far the held dog's cells, at the size it is drawn, reach past the view (0 inside).
    float PastTheView() {
        const glm::vec3 low = scene.camera->ScreenToWorldPoint({0.0f, 0.0f, 0.0f});
        const glm::vec3 high = scene.camera->ScreenToWorldPoint(
            {static_cast<float>(screenSize.x), static_cast<float>(screenSize.y), 0.0f});
        const float s = piece(0).transform().localScale.x;
        float past = 0.0f;
        for (const glm::vec3& o : piece(0).blockPositions) {
            const glm::vec3 c = position(0) + s * o;
            past = std::max({past, c.y + s / 2 - high.y, low.y - (c.y - s / 2), c.x + s / 2 - high.x,
                             low.x - (c.x - s / 2)});
        }
        return past;
    }
};

// A finger carried to the top edge of the screen and past its sides keeps the held dog wholly in the view;
// carried back, the dog still drops into the bed's top rows.
TEST_P(HeldDogInViewTest, AFingerAtTheScreensEdgeKeepsTheDogInView) {
    const glm::vec2 grab(position(0));
    const glm::vec3 top = scene.camera->ScreenToWorldPoint(
        {0.5f * static_cast<float>(screenSize.x), static_cast<float>(screenSize.y) - 1.0f, 0.0f});
    const glm::vec3 corner = scene.camera->ScreenToWorldPoint({1.0f, 1.0f, 0.0f});
    Down(0, grab);
    Frames(1);
    for (glm::vec2 finger : {glm::vec2(top), glm::vec2(-top.x - 100.0f, top.y), glm::vec2(-corner.x, top.y),
                             glm::vec2(corner.x, 0.0f)}) {
        for (int step = 1; step <= 10; ++step) {
            Move(0, grab + (finger - grab) * (static_cast<float>(step) / 10.0f));
            Frames(3);
            ASSERT_TRUE(piece(0).blockHeld);
            EXPECT_LE(PastTheView(), 1e-4f)
                << "finger at " << finger.x << "," << finger.y << " step " << step;
        }
    }
    Up(0);
    Frames(30);
    ASSERT_FALSE(piece(0).blockPlaced);
    DragPieceTo(0, glm::vec2(scene.loader->SolutionPoint(0)));
    EXPECT_TRUE(piece(0).blockPlaced);
    EXPECT_EQ(position(0), scene.loader->SolutionPoint(0));
}

INSTANTIATE_TEST_SUITE_P(Screens, HeldDogInViewTest,
                         ::testing::Values(glm::ivec2(1080, 1920), glm::ivec2(1080, 2400),
                                           glm::ivec2(1920, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
}  // namespace dogbed

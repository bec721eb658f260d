// The per-frame touch list built from raw finger events.
#include <gtest/gtest.h>

#include "engine/Input.h"

namespace dogbed {
namespace {

std::vector<TouchPhase> Phases(const Input& input) {
    std::vector<TouchPhase> phases;
    for (const Touch& t : input.touches()) phases.push_back(t.phase);
    return phases;
}

TEST(InputTest, PhasesFollowTheFinger) {
    Input input;
    input.FingerDown(0, {10, 10});
    input.BeginFrame();
    EXPECT_EQ(Phases(input), std::vector{TouchPhase::Began});
    EXPECT_TRUE(input.GetPointerDown());
    input.BeginFrame();
    EXPECT_EQ(Phases(input), std::vector{TouchPhase::Stationary});
    input.FingerMove(0, {15, 12});
    input.BeginFrame();
    EXPECT_EQ(Phases(input), std::vector{TouchPhase::Moved});
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(5, 2));
    input.FingerUp(0, {15, 12});
    input.BeginFrame();
    EXPECT_EQ(Phases(input), std::vector{TouchPhase::Ended});
    EXPECT_TRUE(input.GetPointerUp());
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTest, ATapBetweenFramesStillBeginsAndThenEnds) {
    Input input;
    input.FingerDown(3, {1, 1});
    input.FingerUp(3, {1, 1});
    input.BeginFrame();
    EXPECT_EQ(Phases(input), std::vector{TouchPhase::Began});
    input.BeginFrame();
    EXPECT_EQ(Phases(input), std::vector{TouchPhase::Ended});
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

// A flick faster than a frame: the down, the moves and the up all arrive before one frame, and each is
// still seen, in order, where it happened.
TEST(InputTest, DownMovesAndUpInOneFrameAreSeenInOrder) {
    Input input;
    input.FingerDown(0, {10, 10});
    input.FingerMove(0, {100, 10});
    input.FingerMove(0, {260, 10});
    input.FingerUp(0, {260, 10});
    input.BeginFrame();
    EXPECT_EQ(Phases(input), std::vector{TouchPhase::Began});
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(10, 10));
    input.BeginFrame();
    EXPECT_EQ(Phases(input), std::vector{TouchPhase::Moved});
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(260, 10));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(250, 0));
    input.BeginFrame();
    EXPECT_EQ(Phases(input), std::vector{TouchPhase::Ended});
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTest, AKeyPressedTwiceBeforeAFrameCountsTwice) {
    Input input;
    input.KeyDown("Tab");
    input.KeyDown("Tab");
    input.KeyDown("Return");
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown("Tab"));
    EXPECT_FALSE(input.GetKeyDown("Return"));  // after the second Tab, in order
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown("Tab"));
    EXPECT_TRUE(input.GetKeyDown("Return"));
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown("Tab"));
}

TEST(InputTest, TwoFingersAndCancelAndKeys) {
    Input input;
    input.FingerDown(0, {1, 1});
    input.FingerDown(1, {2, 2});
    input.KeyDown("R");
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_TRUE(input.GetKeyDown("R"));
    input.CancelAll();
    input.BeginFrame();
    EXPECT_EQ(Phases(input), (std::vector{TouchPhase::Canceled, TouchPhase::Canceled}));
    EXPECT_FALSE(input.GetKeyDown("R"));  // a key is down for one frame only
    // A reused id after its end is a new finger.
    input.FingerDown(0, {5, 5});
    input.BeginFrame();
    EXPECT_EQ(Phases(input), std::vector{TouchPhase::Began});
}

}  // namespace
}  // namespace dogbed

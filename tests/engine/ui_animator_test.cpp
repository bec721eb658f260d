// Animation states: their end events, replacement of a running state, chained states and the tracks.
#include <gtest/gtest.h>

#include <stdexcept>

#include "backends/headless/HeadlessBackend.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "storage/Log.h"
#include "support/SwallowedExceptions.h"

namespace dogbed {
namespace {

// Plays animation states on a small UI scene and checks poses and end events frame by frame. The
// fixture builds one image and an animator with two fades on it, and each fade's end event notes
// its name and the frame it fired in. Tests start a state with Play, let time pass with RunFor,
// and read the image's alpha and the noted events. Expected frames are counted from the moment of
// Play. The last test calls easing functions and a track directly, with no animator.
class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() {
        GameObject& root = engine.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        fade = &engine.CreateObject("panelFade", &root.transform());
        fade->AddComponent<UIRect>().Stretch();
        fade->AddComponent<Image>().color = glm::vec4(0, 0, 0, 0);
        GameObject& owner = engine.CreateObject("UI");
        animator = &owner.AddComponent<Animator>();
        // 0.5 s at 1/60 s per frame: 30 frames of time.
        animator->AddState("UIFadeOut", {0.5f, anim::Alpha(*fade, 0.0f, 1.0f, 0.0f, 0.5f),
                                         [this] { events.push_back("out@" + std::to_string(Frame())); }});
        // Takes half as long as the fade-out: 0.25 s, or 15 frames.
        animator->AddState("UIFadeIn", {0.25f, anim::Alpha(*fade, 1.0f, 0.0f, 0.0f, 0.25f),
                                        [this] { events.push_back("in@" + std::to_string(Frame())); }});
        // One frame passes before any test body, so the new components have had their first frame
        // and the counter is no longer at zero.
        backend.Step();
    }
    int64_t Frame() const { return engine.frameCount(); }
    float FadeAlpha() const { return fade->GetComponent<Image>()->color.a; }

    HeadlessBackend backend;
    Engine& engine = backend.engine();
    // Points at an object the engine holds, as the animator pointer does; both are set in the
    // constructor and stay usable while the backend lives.
    GameObject* fade = nullptr;
    Animator* animator = nullptr;
    std::vector<std::string> events;
};

TEST_F(AnimatorTest, EndEventFiresOnceWhenTheClipHasRunItsLength) {
    int64_t start = Frame();
    animator->Play("UIFadeOut");
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f);  // the first pose is shown at once
    backend.RunFor(0.25f);
    // 15 of 30 frames have run. One frame changes alpha by 1/30, about 0.033, so the tolerance of
    // 0.02 catches a pose that is a single frame off.
    EXPECT_NEAR(FadeAlpha(), 0.5f, 0.02f);
    EXPECT_TRUE(animator->isPlaying());
    // Runs well past the end, to show that the last pose stays and the event does not fire again.
    backend.RunFor(1.0f);
    EXPECT_FLOAT_EQ(FadeAlpha(), 1.0f);
    EXPECT_FALSE(animator->isPlaying());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "out@" + std::to_string(start + 30));
}

TEST_F(AnimatorTest, PlayRestartsAndReplacesTheRunningState) {
    animator->Play("UIFadeOut");
    // 24 of the 30 frames. Had the first run gone on, its event would have come 6 frames later;
    // the one event expected is counted from the restart.
    backend.RunFor(0.4f);
    int64_t restart = Frame();
    animator->Play("UIFadeOut");  // a second fade-out before the first ended starts it over
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f);
    backend.RunFor(1.0f);
    ASSERT_EQ(events, std::vector<std::string>{"out@" + std::to_string(restart + 30)});

    events.clear();
    animator->Play("UIFadeOut");
    backend.RunFor(0.1f);
    animator->Play("UIFadeIn");  // the replaced state never ends
    backend.RunFor(1.0f);
    // Enough time has passed for both fades to end, so a single event shows that the replaced one
    // was dropped.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].starts_with("in@"));
}

TEST_F(AnimatorTest, AnEndEventCanStartTheNextStateOnTheSameAnimator) {
    // Adding a state under a name already in use replaces it. The new end event calls Play while
    // its own state is just finishing, and the state it starts must survive that.
    animator->AddState("UIFadeOut", {0.5f, anim::Alpha(*fade, 0.0f, 1.0f, 0.0f, 0.5f), [this] {
                                         events.push_back("out@" + std::to_string(Frame()));
                                         animator->Play("UIFadeIn");
                                     }});
    int64_t start = Frame();
    animator->Play("UIFadeOut");
    backend.RunFor(2.0f);
    // The fade-in starts in the frame where the fade-out ends, so its 15 frames finish at 30 + 15
    // = 45.
    EXPECT_EQ(events, (std::vector<std::string>{"out@" + std::to_string(start + 30),
                                                "in@" + std::to_string(start + 45)}));
    EXPECT_FLOAT_EQ(FadeAlpha(), 0.0f);
}

TEST_F(AnimatorTest, FaultsAreLoggedNotFatal) {
    testing::ExpectSwallowedExceptions();
    LogCapture log;
    animator->Play("NoSuchState");
    EXPECT_TRUE(log.Contains("NoSuchState"));
    EXPECT_EQ(animator->currentState(), "");

    // A state may have no track at all; it still runs its length and fires its end event.
    animator->AddState("UIWin", {0.1f, nullptr, [] { throw std::runtime_error("win panel missing"); }});
    animator->Play("UIWin");
    backend.RunFor(0.5f);
    // The clip ends after 6 frames and 24 more follow, but the failing event is not tried again.
    EXPECT_EQ(log.Count("win panel missing"), 1u);
    animator->Play("UIFadeIn");
    backend.RunFor(0.5f);
    // The animator still works after the exception: the fade-in ran to its end and noted its
    // event.
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(AnimatorTest, LoopingStateRunsOnWithoutEnding) {
    GameObject& pulse = *fade;
    // The last value makes the state loop; there is no end event to call.
    animator->AddState("UIIdle", {1.0f, anim::Scale(pulse, {1, 1}, {2, 2}, 0.0f, 1.0f), nullptr, true});
    animator->Play("UIIdle");
    backend.RunFor(2.5f);
    EXPECT_TRUE(animator->isPlaying());
    // 2.5 s is two full rounds and half of a third, so the scale is halfway between 1 and 2.
    EXPECT_NEAR(pulse.transform().localScale.x, 1.5f, 0.05f);
}

TEST(AnimationTracks, HoldTheirEndsOutsideTheirSpanAndEasesHitBothEnds) {
    for (anim::Ease ease :
         {anim::Ease::Linear, anim::Ease::In, anim::Ease::Out, anim::Ease::InOut, anim::Ease::Back}) {
        EXPECT_NEAR(anim::Evaluate(ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(anim::Evaluate(ease, 1.0f), 1.0f, 1e-6f);
        // Time past the end is held at the end value and not extrapolated.
        EXPECT_NEAR(anim::Evaluate(ease, 2.0f), 1.0f, 1e-6f);
    }
    HeadlessBackend backend;
    GameObject& object = backend.engine().CreateObject("o");
    UIRect& rect = object.AddComponent<UIRect>();
    // The last two numbers are the start and the length, so the move runs from 0.5 s to 1.0 s. At
    // 0.75 s it is halfway, at x = 50; before and after that span it holds 0 and 100.
    anim::Track move = anim::Move(rect, {0, 0}, {100, 0}, 0.5f, 0.5f);
    move(0.0f);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 0.0f);
    move(0.75f);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 50.0f);
    move(3.0f);
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 100.0f);
}

}  // namespace
}  // namespace dogbed

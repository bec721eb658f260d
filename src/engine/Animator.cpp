// Playing animation states and the tracks clips are made of.
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/UI.h"
#include "storage/Log.h"

namespace dogbed {

// A state of the same name is replaced. If it is the running one, the time is kept and the next
// Update applies the new clip from there.
void Animator::AddState(const std::string& name, AnimationState state) {
    states_[name] = std::move(state);
}

float Animator::StateLength(const std::string& name) const {
    auto it = states_.find(name);
    return it == states_.end() ? 0.0f : it->second.length;
}

void Animator::Play(const std::string& name, float fromSeconds) {
    auto it = states_.find(name);
    if (it == states_.end()) {
        Log::Warning("Animator on '" + gameObject().name + "': no state named " + name);
        return;
    }
    current_ = name;
    // For a 0.4 s state, -1 starts at 0 and 5 starts at 0.4; the latter reaches its end, and fires
    // its event, in the next frame's Update.
    time_ = std::clamp(fromSeconds, 0.0f, it->second.length);
    ended_ = false;
    // The frame that starts a state shows its first pose; time runs from the next frame, whichever order
    // the components update in.
    playedFrame_ = engine().frameCount();
    Apply(it->second, time_);
}

// The objects keep the pose last applied, and the stopped state's end event does not fire.
void Animator::Stop() {
    current_.clear();
    ended_ = false;
}

// A state without a clip is allowed: it works as a plain timer for its end event.
void Animator::Apply(const AnimationState& state, float seconds) {
    if (state.apply) engine().Guard(this, "animation", [&] { state.apply(seconds); });
}

void Animator::Update() {
    if (current_.empty() || ended_ || playedFrame_ == engine().frameCount()) return;
    auto it = states_.find(current_);
    if (it == states_.end()) return;
    const AnimationState& state = it->second;
    time_ += engine().deltaTime();
    if (state.loop) {
        // The remainder is carried into the next round, so a 0.4 s loop at 0.5 goes on from 0.1. A
        // zero length is kept out because fmod by zero gives NaN.
        if (state.length > 0.0f) time_ = std::fmod(time_, state.length);
        Apply(state, time_);
        return;
    }
    // Summed frame times can land a rounding error short of the length; the small margin counts
    // that as the end instead of waiting one more frame.
    if (time_ + 1e-6f < state.length) {
        Apply(state, time_);
        return;
    }
    time_ = state.length;
    Apply(state, state.length);
    // Set before the event runs: a Play inside it clears the flag, and setting it afterwards would
    // freeze the new state.
    ended_ = true;
    // The event may play another state on this animator; that one starts afresh.
    if (state.onEnd) {
        // Called through a copy, since the event may add a state under this same name, which would
        // replace the function while it runs.
        std::function<void()> onEnd = state.onEnd;
        engine().Guard(this, "animation event " + current_, [&] { onEnd(); });
    }
}

namespace anim {

// At t = 0.5, In gives 0.25, Out 0.75, InOut 0.5 and Back about 1.09. Every curve starts at 0 and
// finishes at 1, so tracks hold their exact end values.
float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::In:
            return t * t;
        case Ease::Out:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOut:
            return t * t * (3.0f - 2.0f * t);
        case Ease::Back: {
            // Overshoots a little and settles, for panels popping in.
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

namespace {
// With start 0.2 and duration 0.4, second 0.3 is a quarter of the way. A duration of zero becomes
// a step at the start, which also avoids dividing by zero.
float Progress(float seconds, float start, float duration, Ease ease) {
    if (duration <= 0.0f) return seconds >= start ? 1.0f : 0.0f;
    return Evaluate(ease, (seconds - start) / duration);
}
}  // namespace

Track Alpha(GameObject& target, float from, float to, float start, float duration, Ease ease) {
    return [&target, from, to, start, duration, ease](float seconds) {
        float k = Progress(seconds, start, duration, ease);
        SetAlpha(target, from + (to - from) * k);
    };
}

Track Scale(GameObject& target, glm::vec2 from, glm::vec2 to, float start, float duration, Ease ease) {
    return [&target, from, to, start, duration, ease](float seconds) {
        float k = Progress(seconds, start, duration, ease);
        glm::vec2 s = from + (to - from) * k;
        target.transform().localScale = glm::vec3(s, target.transform().localScale.z);
    };
}

Track Move(UIRect& target, glm::vec2 from, glm::vec2 to, float start, float duration, Ease ease) {
    return [&target, from, to, start, duration, ease](float seconds) {
        float k = Progress(seconds, start, duration, ease);
        target.anchoredPosition = from + (to - from) * k;
    };
}

// Tracks run in the order given, so where two set the same value the later one wins.
Track Together(std::vector<Track> tracks) {
    return [tracks = std::move(tracks)](float seconds) {
        for (const Track& track : tracks) {
            if (track) track(seconds);
        }
    };
}

}  // namespace anim

}  // namespace dogbed

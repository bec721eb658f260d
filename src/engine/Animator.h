// The animation component: named states, each a clip of a given length that animates its object or
// children, with an event at its end.
//
//   animator.AddState("UIFadeOut",
//                     {0.4f, anim::Alpha(fade, 0, 1, 0, 0.4f), [ui] { ui->FadeOutComplete(); }});
//   animator.Play("UIFadeOut");
//
// Play starts a state from its beginning (or from a time into it) and replaces the one running. The clip is
// applied at time 0 at once, then advanced by each later frame's time; when it reaches its length it is
// applied at the length and its end event fires, once, through the engine's guard (an exception is logged). A
// looping state never ends and fires no event. The objects a clip animates must live as long as the animator.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace dogbed {

class UIRect;

struct AnimationState {
    float length = 0.0f;
    // Shows the clip at this many seconds from its start (0 to length).
    std::function<void(float seconds)> apply;
    std::function<void()> onEnd;
    bool loop = false;
};

class Animator : public Component {
  public:
    void AddState(const std::string& name, AnimationState state);
    bool HasState(const std::string& name) const { return states_.contains(name); }
    // Starts the state from its beginning, or `fromSeconds` into it (kept within its length); an unknown name
    // is logged and changes nothing.
    void Play(const std::string& name, float fromSeconds = 0.0f);
    void Stop();

    const std::string& currentState() const { return current_; }
    bool isPlaying() const { return !current_.empty() && !ended_; }
    float stateTime() const { return time_; }
    // The length of the named state, 0 for an unknown one.
    float StateLength(const std::string& name) const;

  protected:
    void Update() override;

  private:
    void Apply(const AnimationState& state, float seconds);

    std::map<std::string, AnimationState> states_;
    std::string current_;
    float time_ = 0.0f;
    bool ended_ = false;
    int64_t playedFrame_ = -1;
};

// Building blocks for clips: each track animates one value between `start` and `start + duration` seconds
// of the clip and holds its end values outside that span.
namespace anim {

using Track = std::function<void(float seconds)>;
enum class Ease { Linear, In, Out, InOut, Back };

float Evaluate(Ease ease, float t);
Track Alpha(GameObject& target, float from, float to, float start, float duration, Ease ease = Ease::Linear);
Track Scale(GameObject& target, glm::vec2 from, glm::vec2 to, float start, float duration,
            Ease ease = Ease::Linear);
Track Move(UIRect& target, glm::vec2 from, glm::vec2 to, float start, float duration,
           Ease ease = Ease::Linear);
// Several tracks in one clip.
Track Together(std::vector<Track> tracks);

}  // namespace anim

}  // namespace dogbed

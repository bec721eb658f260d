// The input state of one frame: the touch list, keys pressed this frame and the primary pointer.
//
// Backends report raw events (a finger down, moved or up; a key pressed) between frames; at the start of
// each frame the engine turns them into the frame's touch list, so every backend gives the game the same
// phases: a touch that went down and up between two frames is Began in one frame and Ended in the next,
// a touch that did not move is Stationary, and an ended touch is gone from the frame after. Nothing is lost
// when events come faster than frames: a touch begins where it went down, and its moves and its end follow
// in the next frames.
#pragma once

#include <glm/glm.hpp>
#include <set>
#include <string>
#include <vector>

namespace dogbed {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// What made a touch: a finger hides what lies under it, a mouse pointer hides nothing.
enum class TouchSource { Finger, Mouse };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};       // pixels, origin at the screen's bottom-left
    glm::vec2 deltaPosition{0.0f};  // since the previous frame
    TouchSource source = TouchSource::Finger;
};

class Input {
  public:
    // Raw events, from the backend. Positions in pixels with the origin at the bottom-left.
    void FingerDown(int fingerId, glm::vec2 position, TouchSource source = TouchSource::Finger);
    void FingerMove(int fingerId, glm::vec2 position);
    void FingerUp(int fingerId, glm::vec2 position);
    void FingerUp(int fingerId);
    // The app lost focus or went to the background: every touch ends as Canceled.
    void CancelAll();
    void KeyDown(const std::string& name);

    // Called by the engine at the start of each frame.
    void BeginFrame();

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool GetKeyDown(const std::string& name) const { return keysDown_.contains(name); }
    // The key went down in this frame, and from now on in this frame it counts as used: components that
    // step later in the frame no longer see it (the dog the keyboard holds takes Escape before the back
    // button does).
    bool UseKeyDown(const std::string& name) { return keysDown_.erase(name) > 0; }

    // The primary pointer is the first finger that is down (the mouse on desktop).
    bool GetPointerDown() const;
    bool GetPointer() const;
    bool GetPointerUp() const;
    glm::vec2 pointerPosition() const;

  private:
    struct Finger {
        int id = 0;
        glm::vec2 position{0.0f};
        glm::vec2 reported{0.0f};
        TouchSource source = TouchSource::Finger;
        bool began = false;  // Began has been reported
        bool moved = false;
        bool up = false;
        bool canceled = false;
        bool endReported = false;
    };
    Finger* FindFinger(int id);

    std::vector<Finger> fingers_;
    std::vector<Touch> touches_;
    std::vector<std::string> pendingKeys_;  // in the order pressed
    std::set<std::string> keysDown_;
};

}  // namespace dogbed

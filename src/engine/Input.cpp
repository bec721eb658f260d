// Building each frame's touch list from raw finger events.
#include "engine/Input.h"

#include <algorithm>

namespace dogbed {

Input::Finger* Input::FindFinger(int id) {
    // The newest entry wins: an id reused after an up is a new finger.
    for (auto it = fingers_.rbegin(); it != fingers_.rend(); ++it) {
        if (it->id == id && !it->up) return &*it;
    }
    return nullptr;
}

void Input::FingerDown(int fingerId, glm::vec2 position, TouchSource source) {
    if (Finger* existing = FindFinger(fingerId)) existing->up = true;  // lost its up event
    fingers_.push_back(Finger{.id = fingerId, .position = position, .reported = position, .source = source});
}

void Input::FingerMove(int fingerId, glm::vec2 position) {
    if (Finger* finger = FindFinger(fingerId)) {
        finger->position = position;
        finger->moved = true;
    }
}

void Input::FingerUp(int fingerId, glm::vec2 position) {
    if (Finger* finger = FindFinger(fingerId)) {
        if (finger->position != position) finger->moved = true;
        finger->position = position;
        finger->up = true;
    }
}

void Input::FingerUp(int fingerId) {
    if (Finger* finger = FindFinger(fingerId)) finger->up = true;
}

void Input::CancelAll() {
    for (Finger& finger : fingers_) {
        if (!finger.up) {
            finger.up = true;
            finger.canceled = true;
        }
    }
}

void Input::KeyDown(const std::string& name) {
    pendingKeys_.push_back(name);
}

void Input::BeginFrame() {
    touches_.clear();
    for (Finger& finger : fingers_) {
        Touch touch;
        touch.fingerId = finger.id;
        touch.position = finger.position;
        touch.deltaPosition = finger.position - finger.reported;
        touch.source = finger.source;
        if (!finger.began) {
            // Reported where it went down, even when it moved or went up before this frame: moves and the up
            // follow in the next frames, in order, so a flick faster than a frame still drags.
            touch.phase = TouchPhase::Began;
            touch.position = finger.reported;
            touch.deltaPosition = glm::vec2(0.0f);
            finger.began = true;
        } else if (finger.up && finger.moved && !finger.canceled) {
            // It moved and went up since the last frame: the move first, the end in the next frame.
            touch.phase = TouchPhase::Moved;
        } else if (finger.up) {
            touch.phase = finger.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            finger.endReported = true;
        } else {
            touch.phase = finger.moved ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        touches_.push_back(touch);
        if (touch.phase != TouchPhase::Began) {
            finger.reported = finger.position;
            finger.moved = false;
        }
    }
    std::erase_if(fingers_, [](const Finger& f) { return f.endReported; });
    // Each press counts: a key pressed twice before a frame is down in this frame and again in the next.
    keysDown_.clear();
    size_t taken = 0;
    while (taken < pendingKeys_.size() && !keysDown_.contains(pendingKeys_[taken]))
        keysDown_.insert(pendingKeys_[taken++]);
    pendingKeys_.erase(pendingKeys_.begin(), pendingKeys_.begin() + static_cast<std::ptrdiff_t>(taken));
}

bool Input::GetPointerDown() const {
    return !touches_.empty() && touches_.front().phase == TouchPhase::Began;
}

bool Input::GetPointer() const {
    return !touches_.empty() && touches_.front().phase != TouchPhase::Ended &&
           touches_.front().phase != TouchPhase::Canceled;
}

bool Input::GetPointerUp() const {
    return !touches_.empty() &&
           (touches_.front().phase == TouchPhase::Ended || touches_.front().phase == TouchPhase::Canceled);
}

glm::vec2 Input::pointerPosition() const {
    return touches_.empty() ? glm::vec2(0.0f) : touches_.front().position;
}

}  // namespace dogbed

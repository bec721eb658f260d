// Building each frame's touch list from raw finger events.
#include "platform/Input.h"

#include <algorithm>

namespace dogbed {

// Collects raw finger and key events between frames and turns them into one frame's touches and
// keys. The event methods only mark entries in fingers_; BeginFrame reads those marks, gives each
// finger one phase, and removes fingers whose end has been reported. The pointer queries look only
// at the front touch, so their answers change once per frame.
Input::Finger* Input::FindFinger(int id) {
    // The newest entry wins: an id reused after an up is a new finger.
    for (auto it = fingers_.rbegin(); it != fingers_.rend(); ++it) {
        if (it->id == id && !it->up) return &*it;
    }
    return nullptr;
}

void Input::FingerDown(int fingerId, glm::vec2 position, TouchSource source) {
    if (Finger* existing = FindFinger(fingerId)) existing->up = true;  // lost its up event
    // Appending keeps fingers in the order they went down, which makes the oldest one the primary
    // pointer.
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
        // The lift position is stored too, so the ending touch reports where the finger left and
        // the last bit of movement.
        finger->position = position;
        finger->up = true;
    }
}

void Input::FingerUp(int fingerId) {
    if (Finger* finger = FindFinger(fingerId)) finger->up = true;
}

void Input::CancelAll() {
    for (Finger& finger : fingers_) {
        // A finger that is already up keeps its normal end and is reported as Ended, not Canceled.
        if (!finger.up) {
            finger.up = true;
            finger.canceled = true;
        }
    }
}

void Input::KeyDown(const std::string& name) {
    pendingKeys_.insert(name);
}

void Input::BeginFrame() {
    touches_.clear();
    for (Finger& finger : fingers_) {
        Touch touch;
        touch.fingerId = finger.id;
        touch.position = finger.position;
        // Measured from the last reported position, so several moves in one frame add up: from
        // (10, 10) through (12, 10) to (14, 10) gives (4, 0).
        touch.deltaPosition = finger.position - finger.reported;
        touch.source = finger.source;
        if (!finger.began) {
            // Even a finger that already went up is first reported as Began; it ends in the next frame.
            touch.phase = TouchPhase::Began;
            touch.deltaPosition = glm::vec2(0.0f);
            finger.began = true;
        } else if (finger.up) {
            touch.phase = finger.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            finger.endReported = true;
        } else {
            touch.phase = finger.moved ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        touches_.push_back(touch);
        finger.reported = finger.position;
        finger.moved = false;
    }
    // The finger goes but its touch stays in touches_ until the next BeginFrame, so the game sees
    // the end for one frame.
    std::erase_if(fingers_, [](const Finger& f) { return f.endReported; });
    keysDown_ = std::move(pendingKeys_);
    // A moved-from set has unspecified contents, so it is cleared to keep old keys out of the next
    // frame.
    pendingKeys_.clear();
}

bool Input::GetPointerDown() const {
    return !touches_.empty() && touches_.front().phase == TouchPhase::Began;
}

bool Input::GetPointer() const {
    // On the release frame this is already false while GetPointerUp is true.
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

// Shake: a sine swing that dies away linearly over its length.
#include "engine/Shake.h"

#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/UI.h"

namespace dogbed {

// Gives an object a timed sideways wobble, adding the component on first use and reusing it
// afterwards. Starting resets the clock; each update turns elapsed time into an offset, written to
// a UI rectangle's x or to sprites' draw offsets, and finishes at zero.
void Shake::On(GameObject& object, float amplitude) {
    Shake* shake = object.GetComponent<Shake>();
    if (!shake) shake = &object.AddComponent<Shake>();
    shake->Begin(amplitude);
}

void Shake::Begin(float amplitude) {
    // A restart in mid-swing keeps the old base, because x then includes the offset and would
    // shift the resting place.
    if (UIRect* rect = GetComponent<UIRect>(); rect && !shaking()) {
        base_ = rect->anchoredPosition.x;
        shown_ = base_;
        offset_ = 0.0f;
    }
    amplitude_ = amplitude;
    time_ = 0.0f;
}

void Shake::Show(float offset) {
    if (UIRect* rect = GetComponent<UIRect>()) {
        float& x = rect->anchoredPosition.x;
        if (x != shown_) base_ = x - offset_;  // placed anew meanwhile: shake about the new place
        x = offset == 0.0f ? base_ : base_ + offset;
        shown_ = x;
    } else {
        for (SpriteRenderer* sprite : gameObject().GetComponentsInChildren<SpriteRenderer>(true))
            sprite->drawOffset.x = offset;
    }
    offset_ = offset;
}

void Shake::Update() {
    if (!shaking()) return;
    time_ += engine().deltaTime();
    if (time_ >= kSeconds) {
        Show(0.0f);
        return;
    }
    const float t = time_ / kSeconds;
    // With amplitude 12, a twelfth of the way in gives sin(pi/2) = 1 and an offset of 11.
    Show(amplitude_ * (1.0f - t) * std::sin(2.0f * std::numbers::pi_v<float> * kSwings * t));
}

}  // namespace dogbed

// Shake: a short side-to-side wobble that says "no" (a dog that cannot turn, a drop that went back, a
// locked level). A UI element moves in its rectangle; an object of the scene is only drawn shaking (its
// sprites and its children's), so everything that reads where it lies sees it lie still.
#pragma once

#include "engine/Component.h"

namespace dogbed {

class Shake : public Component {
  public:
    static constexpr float kSeconds = 0.3f;
    static constexpr float kSwings = 3.0f;  // full side-to-side swings in one shake

    // Starts (or starts again) a shake of `object` reaching `amplitude` to each side: world units for an
    // object of the scene, canvas units for a UI element.
    static void On(GameObject& object, float amplitude);

    bool shaking() const { return time_ < kSeconds; }
    float offset() const { return offset_; }

  protected:
    void Update() override;

  private:
    void Begin(float amplitude);
    void Show(float offset);

    float amplitude_ = 0.0f;
    float time_ = kSeconds;
    float offset_ = 0.0f;  // how far the shake shows the object aside now
    float base_ = 0.0f;    // a UI element's place without the shake
    float shown_ = 0.0f;   // where the shake put it last
};

}  // namespace dogbed

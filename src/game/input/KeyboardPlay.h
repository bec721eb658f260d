// KeyboardPlay: a level played from the keyboard. Tab picks the next dog (the dogs in the tray in turn, then
// those in the bed) and holds it over the bed; the arrow keys move it a cell at a time, R turns it, Return
// (or Space) drops it as a finger lifted there would, and Escape puts it back where it lay. While it holds
// no dog, the arrows, Return and Space are left to the screens' button focus. It steps before the screens
// in each frame and uses the keys it takes, so the back button does not also see that Escape.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace dogbed {

class BlockControl;
class BlockLoader;
class InputControl;

class KeyboardPlay : public Component {
  public:
    // Scene references; found on the same object when not set.
    BlockLoader* loader = nullptr;
    InputControl* input = nullptr;

    // The dog the keyboard holds now, or -1.
    int32_t heldDog() const { return held_; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    // A level is in play and takes the dogs' keys: dogs on the board, touches on, no platform panel up.
    bool InPlay() const;
    void PickNext();
    void Pick(size_t i);
    void MoveBy(glm::vec3 step);
    void Turn();
    void Drop();
    void PutBack();
    void Release();
    BlockControl* HeldDog() const;
    // The dog's cells lie on the bed's cells when its reference point is at `position`.
    bool WithinBed(const BlockControl& dog, glm::vec3 position) const;
    // The place nearest the bed's middle at which the dog lies wholly on the bed.
    glm::vec3 StartOverBed(const BlockControl& dog) const;

    int32_t held_ = -1;
    int32_t lastPicked_ = -1;
    uint64_t heldId_ = 0;  // the held dog's object: a new level's dogs are other objects
    bool heldFromBed_ = false;
    glm::vec3 pickedFrom_{0.0f};
};

}  // namespace dogbed

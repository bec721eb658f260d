// InputControl: turns touches into the handling of dog pieces. A touch that begins on a piece picks it up,
// the piece follows the finger with a catch-up motion while the bed previews its landing, and the end of a
// touch drops it. "R" gives the last touched piece an animated quarter turn.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"

namespace dogbed {

class BlockControl;
class GameObject;

class InputControl : public Component {
  public:
    // The input lock that the board, the panels and the tutorial set.
    bool canTouch = true;
    bool objectSelected = false;

    void CheckTouch(glm::vec2 touchOrigin, int32_t tIndex);
    glm::vec2 getTouchPosition(glm::vec3 touchPosition) const;
    void SetTouch(bool t);
    GameObject* getSelectedObj() const;

    // For tests and the developer tools.
    GameObject* selectedObject() const;
    bool rotating() const { return rotating_; }

    static constexpr float kPickRadius = 0.25f;
    static constexpr float kTurnSpeed = 3.0f;  // a quarter turn lasts 1/3 s

  protected:
    void Awake() override;
    void Update() override;

  private:
    void StartTurn();
    void StepTurn();
    void HandleTouches();
    void Drag();
    bool HoldingTouchIsDown() const;
    BlockControl* selectedPiece() const;
    void Deselect();
    void PlaySound(int32_t type) const;

    // The piece picked last, by id: it may be destroyed with its level while still selected.
    uint64_t selectId_ = 0;
    int32_t layerMask_ = 0;
    glm::vec3 touchOffset_{0.0f};
    float step_ = 0.0f;
    bool rotating_ = false;
    bool turnedFromBed_ = false;  // the turning dog lay in the bed when the turn began
    glm::quat targetRot_{1.0f, 0.0f, 0.0f, 0.0f};
    int32_t touchIndex_ = 0;
};

}  // namespace dogbed

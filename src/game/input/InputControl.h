// InputControl: turns touches into the handling of dog pieces. A touch that begins on a piece presses it;
// once the touch moves or stays, the piece is picked up and follows it with a catch-up motion while the bed
// previews its landing, and the end of the touch drops it. A touch that ends soon and near where it began
// is a tap: the piece stays where it lay and turns a quarter turn in place. "R" turns the last touched
// piece the same way (or, while it is held, in the hand).
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"
#include "engine/Input.h"

namespace dogbed {

class BlockControl;
class GameObject;

class InputControl : public Component {
  public:
    // The input lock that the board, the panels and the tutorial set.
    bool canTouch = true;
    bool objectSelected = false;
    // The keyboard holds a dog (KeyboardPlay): touches and the turn key are left alone meanwhile.
    bool keyboardHolds = false;

    void CheckTouch(glm::vec2 touchOrigin, int32_t tIndex);
    glm::vec2 getTouchPosition(glm::vec3 touchPosition) const;
    // The input lock: off, a press ends and a dog a finger holds is dropped as on a release.
    void SetTouch(bool t);
    GameObject* getSelectedObj() const;
    // The keyboard took this dog: it is the one the turn key turns afterwards, as the dog touched last.
    void SelectForKeys(GameObject& dog);
    // After the screen turned: the dog a touch holds (or presses) is put back under it at once.
    void KeepHeldDogUnderTouch();

    // For tests and the developer tools.
    GameObject* selectedObject() const;
    bool rotating() const { return rotating_; }

    bool pressing() const { return pressing_; }

    static constexpr float kPickRadius = 0.25f;
    static constexpr float kTurnSpeed = 3.0f;  // a quarter turn lasts 1/3 s
    // A touch that ends within this distance (world units, a quarter cell) of where it began and within this
    // time is a tap, not a drag.
    static constexpr float kTapDistance = 0.25f;
    static constexpr float kTapSeconds = 0.3f;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void StartTurn();
    // A turn of a piece that is not held: about its middle, and only when the turned piece fits.
    void StartTurnInPlace();
    void StepTurn();
    void EndTurn(BlockControl& piece);
    void HandleTouches();
    // Taps on a dog that is turning in place, each a further quarter turn once this one ends.
    void QueueTapsOnTurningDog();
    // The piece a touch at this point would pick, if any.
    GameObject* PieceUnder(glm::vec2 touchOrigin) const;
    // The press became a drag: the piece is picked up and follows the touch from now on.
    void BeginDrag();
    // The touch that pressed the piece ended as a tap (`turn`) or went away (no turn).
    void EndPress(bool turn);
    bool PressIsTap() const;
    void Drag();
    // The touch holding the piece let go of it (or was taken away): the piece drops where it is.
    void DropHeld();
    // Where a held dog wanted at `position` is drawn: the nearest point at which it lies wholly in the view
    // at the size it is held at, so a finger near the screen's edge never carries it out of sight.
    glm::vec3 InView(const BlockControl& piece, glm::vec3 position) const;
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
    // A turn in place: the piece turns about pivot_ (world), which lies pivotOffset_ from its position.
    bool turnInPlace_ = false;
    bool turnedFromTrayPlace_ = false;
    glm::vec3 pivot_{0.0f};
    glm::vec3 pivotOffset_{0.0f};
    glm::quat startRot_{1.0f, 0.0f, 0.0f, 0.0f};
    int32_t queuedTurns_ = 0;
    static constexpr int32_t kMostQueuedTurns = 3;
    // A touch pressing the piece that is not yet a drag: where it began (world) and for how long.
    bool pressing_ = false;
    glm::vec2 pressOrigin_{0.0f};
    float pressTime_ = 0.0f;
    // What pressed it, and the point of the dog it pressed (from its position, at full size).
    TouchSource touchSource_ = TouchSource::Finger;
    glm::vec3 grabbedPoint_{0.0f};
    glm::quat targetRot_{1.0f, 0.0f, 0.0f, 0.0f};
    int32_t touchIndex_ = 0;
};

}  // namespace dogbed

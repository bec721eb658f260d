// InputControl: the frame step (turn key, turn animation, touches) and picking pieces by touch.
#include "game/input/InputControl.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "game/pieces/BlockControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/state/GameControl.h"
#include "rules/PieceKinds.h"
#include "rules/TraySpace.h"

namespace dogbed {
namespace {

// The held piece's lowest cell rides this far above the finger, clear of the fingertip.
constexpr float kLiftAboveFinger = 1.75f;

glm::quat Nlerp(glm::quat from, glm::quat to, float t) {
    if (glm::dot(from, to) < 0.0f) to = -to;  // the short way round
    return glm::normalize(glm::quat(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                                    from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t));
}

}  // namespace

void InputControl::Awake() {
    layerMask_ = LayerMask::GetMask({"Block"});
}

GameObject* InputControl::selectedObject() const {
    return selectId_ ? engine().FindById(selectId_) : nullptr;
}

BlockControl* InputControl::selectedPiece() const {
    GameObject* object = selectedObject();
    return object ? object->GetComponent<BlockControl>() : nullptr;
}

void InputControl::Deselect() {
    selectId_ = 0;
    objectSelected = false;
    rotating_ = false;
    pressing_ = false;
    queuedTurns_ = 0;
}

void InputControl::PlaySound(int32_t type) const {
    if (GameControl::Instance) GameControl::Instance->PlaySound(type);
}

void InputControl::Update() {
    if (selectId_ && !selectedPiece()) Deselect();      // the level it belonged to has gone
    if (pressing_ && !objectSelected) EndPress(false);  // a panel or the win took the touch away
    if (pressing_) pressTime_ += engine().deltaTime();
    if (keyboardHolds) return;
    if (engine().input().GetKeyDown("R") && selectId_ && !rotating_) {
        if (pressing_) EndPress(false);
        if (objectSelected)
            StartTurn();
        else
            StartTurnInPlace();
    }
    if (rotating_ && turnInPlace_) QueueTapsOnTurningDog();
    if (rotating_) StepTurn();
    HandleTouches();
}

void InputControl::StartTurn() {
    BlockControl* piece = selectedPiece();
    if (!piece) return;
    rotating_ = true;
    turnInPlace_ = false;
    turnedFromBed_ = piece->blockPlaced;
    piece->RotateBlock();
    step_ = 0.0f;
    targetRot_ = piece->transform().localRotation * RotationZ(-90.0f);
    piece->PickupBlock();
    piece->UpSort();  // the dog draws over its own glow while it turns
    canTouch = false;
}

void InputControl::StartTurnInPlace() {
    BlockControl* piece = selectedPiece();
    if (!piece || piece->blockHeld) return;
    if (piece->blockPlaced && !piece->TurnFitsInBed()) {
        piece->ShakeNo();  // its turned cells are not free: it stays as it lies
        PlaySound(1);
        queuedTurns_ = 0;
        return;
    }
    Transform& tf = piece->transform();
    const glm::vec3 position = tf.position();
    const glm::vec3 gap = position - piece->blockOrigin;
    turnedFromBed_ = piece->blockPlaced;
    turnedFromTrayPlace_ = !piece->blockPlaced && glm::dot(gap, gap) < 1e-10f;
    pivotOffset_ = piece->TurnCentre() * tf.localScale.x;
    pivot_ = position + pivotOffset_;
    startRot_ = tf.localRotation;
    targetRot_ = startRot_ * RotationZ(-90.0f);
    piece->RotateBlock();
    piece->LiftForTurn();
    piece->UpSort();
    step_ = 0.0f;
    rotating_ = true;
    turnInPlace_ = true;
    canTouch = false;
    PlaySound(0);
}

void InputControl::StepTurn() {
    BlockControl* piece = selectedPiece();
    if (!piece) {  // gone with its level: the turn ends with it
        rotating_ = false;
        canTouch = true;
        return;
    }
    Transform& tf = piece->transform();
    step_ += engine().deltaTime() * kTurnSpeed;
    if (step_ < 1.0f) {
        tf.localRotation = Nlerp(tf.localRotation, targetRot_, step_);
        if (turnInPlace_)
            piece->MoveDuringTurn(pivot_ - (tf.localRotation * glm::conjugate(startRot_)) * pivotOffset_);
        else
            piece->MatchShadowTurn();
        return;
    }
    tf.localRotation = targetRot_;
    if (turnInPlace_)
        piece->MoveDuringTurn(pivot_ - QuarterTurn(pivotOffset_));
    else
        piece->MatchShadowTurn();
    rotating_ = false;
    canTouch = true;
    EndTurn(*piece);
}

void InputControl::EndTurn(BlockControl& piece) {
    if (turnInPlace_) {
        piece.EndTurnInPlace(turnedFromBed_, turnedFromTrayPlace_);
        piece.DownSort();
        if (queuedTurns_ > 0) {
            --queuedTurns_;
            StartTurnInPlace();
        }
        return;
    }
    // Still held by a finger that is down: the drag goes on with the turned dog.
    if (objectSelected && HoldingTouchIsDown()) return;
    objectSelected = false;
    piece.EndTurn(turnedFromBed_);
    piece.DownSort();
}

void InputControl::QueueTapsOnTurningDog() {
    const Input& input = engine().input();
    for (const Touch& touch : input.touches()) {
        if (touch.phase != TouchPhase::Began || engine().ui().IsTouchOverUI(touch.fingerId)) continue;
        GameObject* under = PieceUnder(getTouchPosition(glm::vec3(touch.position, 0.0f)));
        if (under && under->id() == selectId_ && queuedTurns_ < kMostQueuedTurns) ++queuedTurns_;
    }
}

bool InputControl::HoldingTouchIsDown() const {
    const Input& input = engine().input();
    if (touchIndex_ >= input.touchCount()) return false;
    TouchPhase phase = input.GetTouch(touchIndex_).phase;
    return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
}

void InputControl::HandleTouches() {
    const Input& input = engine().input();
    if (input.touchCount() < 1 || !canTouch) return;
    // A tap that starts a turn locks the touches at once: a touch later in the list must not pick another dog
    // while this one turns.
    for (int32_t i = 0; i < input.touchCount() && canTouch; ++i) {
        const Touch& touch = input.GetTouch(i);
        // A touch that began on a button or panel belongs to the screens, not to the pieces under it.
        bool overUI = engine().ui().IsTouchOverUI(touch.fingerId);
        if (touch.phase == TouchPhase::Began && !objectSelected && !overUI)
            CheckTouch(getTouchPosition(glm::vec3(touch.position, 0.0f)), i);
        if (objectSelected && canTouch) {
            if (pressing_ && touchIndex_ >= input.touchCount())
                EndPress(false);  // the pressing touch went away without ending
            else if (pressing_ && !PressIsTap())
                BeginDrag();
            if (objectSelected && !pressing_) Drag();
        }
        bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (ended && objectSelected && pressing_) {
            EndPress(i == touchIndex_ && touch.phase == TouchPhase::Ended);
        } else if (ended && objectSelected) {
            DropHeld();
        }
    }
}

bool InputControl::PressIsTap() const {
    if (pressTime_ > kTapSeconds) return false;
    glm::vec2 now = getTouchPosition(glm::vec3(engine().input().GetTouch(touchIndex_).position, 0.0f));
    glm::vec2 gap = now - pressOrigin_;
    return glm::dot(gap, gap) <= kTapDistance * kTapDistance;
}

void InputControl::BeginDrag() {
    pressing_ = false;
    BlockControl* piece = selectedPiece();
    if (!piece) return;
    piece->PickupBlock();
    piece->UpSort();
    PlaySound(0);
    if (touchSource_ == TouchSource::Mouse) {
        // The point grabbed stays under the pointer, at the dog's held size.
        touchOffset_ = -grabbedPoint_ * piece->transform().localScale.x;
        touchOffset_.z = 0.0f;
    }
}

void InputControl::EndPress(bool turn) {
    pressing_ = false;
    objectSelected = false;
    BlockControl* piece = selectedPiece();
    if (!piece) return;
    if (piece->highlight) piece->highlight->SetActive(false);
    if (!turn) return;
    StartTurnInPlace();
    BlockLoader* loader =
        GameControl::Instance ? GameControl::Instance->GetComponent<BlockLoader>() : nullptr;
    if (rotating_ && loader) loader->TeachTurnOnce();
}

void InputControl::Drag() {
    BlockControl* piece = selectedPiece();
    if (!piece) return;
    const Input& input = engine().input();
    if (touchIndex_ >= input.touchCount()) {
        // The holding touch went away without ending (the system took it): drop the piece as on a release,
        // rather than leave it hanging.
        DropHeld();
        return;
    }
    glm::vec2 p = getTouchPosition(glm::vec3(input.GetTouch(touchIndex_).position, 0.0f));
    glm::vec3 target(p.x + touchOffset_.x, p.y + touchOffset_.y, touchOffset_.z);
    Transform& tf = piece->transform();
    glm::vec3 position = tf.position();
    float d = glm::distance(position, target);
    float k = std::clamp((d * 4.0f + 1.0f) * (engine().deltaTime() * 11.0f), 0.0f, 1.0f);
    tf.SetPosition(InView(*piece, position + (target - position) * k));
    piece->HoverCheck();
}

glm::vec3 InputControl::InView(const BlockControl& piece, glm::vec3 position) const {
    const Camera* camera = Camera::main();
    if (!camera) return position;
    const glm::vec3 centre = camera->transform().position();
    const float halfHeight = camera->orthographicSize;
    const float halfWidth = halfHeight * camera->aspect();
    const TrayBox view{centre.x - halfWidth, centre.x + halfWidth, centre.y - halfHeight,
                       centre.y + halfHeight};
    const glm::vec3 kept =
        KeptInside(view, TrayDog{piece.blockPositions, position, piece.transform().localScale.x});
    return {kept.x, kept.y, position.z};
}

GameObject* InputControl::PieceUnder(glm::vec2 touchOrigin) const {
    auto hits = Physics2D::OverlapCircleAll(engine(), touchOrigin, kPickRadius, layerMask_);
    GameObject* best = nullptr;
    float bestGap = 1000.0f;
    for (BoxCollider2D* hit : hits) {
        // A collider may sit on a child: the piece is the object that carries the piece behaviour.
        GameObject* object = &hit->gameObject();
        while (object && !object->GetComponent<BlockControl>()) {
            Transform* parent = object->transform().parent();
            object = parent ? &parent->gameObject() : nullptr;
        }
        if (!object) continue;
        float gap = std::abs(object->transform().position().y - touchOrigin.y);
        if (gap < bestGap) {
            bestGap = gap;
            best = object;
        }
    }
    return best;
}

void InputControl::CheckTouch(glm::vec2 touchOrigin, int32_t tIndex) {
    GameObject* best = PieceUnder(touchOrigin);
    if (!best) return;
    objectSelected = true;
    selectId_ = best->id();
    touchIndex_ = tIndex;
    BlockControl* piece = selectedPiece();
    const Input& input = engine().input();
    touchSource_ = tIndex < input.touchCount() ? input.GetTouch(tIndex).source : TouchSource::Finger;
    const glm::vec3 position = best->transform().position();
    grabbedPoint_ = (glm::vec3(touchOrigin, 0.0f) - position) / best->transform().localScale.x;
    // A finger would hide the dog: it rides with its lowest cell above the fingertip.
    touchOffset_ = {position.x - touchOrigin.x, kLiftAboveFinger - piece->bottomPos().y, 0.0f};
    // Not picked up yet: the touch may still turn out to be a tap.
    pressing_ = true;
    pressOrigin_ = touchOrigin;
    pressTime_ = 0.0f;
    if (piece->highlight) piece->highlight->SetActive(true);
}

glm::vec2 InputControl::getTouchPosition(glm::vec3 touchPosition) const {
    Camera* camera = Camera::main();
    if (!camera) return glm::vec2(touchPosition);
    glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(touchPosition.x, touchPosition.y, 0.0f));
    return {world.x, world.y};
}

void InputControl::SetTouch(bool t) {
    if (!t && pressing_) EndPress(false);
    // A dog a finger carries is let go as on a release, rather than left in the air under the lock.
    if (!t && objectSelected) DropHeld();
    canTouch = t;
}

void InputControl::DropHeld() {
    objectSelected = false;
    if (BlockControl* piece = selectedPiece()) {
        piece->PlaceBlock();
        piece->DownSort();
    }
    PlaySound(1);
}

void InputControl::SelectForKeys(GameObject& dog) {
    if (pressing_) EndPress(false);
    objectSelected = false;
    selectId_ = dog.id();
}

void InputControl::KeepHeldDogUnderTouch() {
    if (!objectSelected || !canTouch || touchIndex_ >= engine().input().touchCount()) return;
    // A press held through a turn is a drag: the tray under it has moved, so it cannot stay a tap.
    if (pressing_) BeginDrag();
    BlockControl* piece = selectedPiece();
    if (!piece || !piece->blockHeld) return;
    const glm::vec2 p = getTouchPosition(glm::vec3(engine().input().GetTouch(touchIndex_).position, 0.0f));
    piece->transform().SetPosition(
        InView(*piece, glm::vec3(p.x + touchOffset_.x, p.y + touchOffset_.y, touchOffset_.z)));
    piece->HoverCheck();
}

GameObject* InputControl::getSelectedObj() const {
    return canTouch ? selectedObject() : nullptr;
}

}  // namespace dogbed

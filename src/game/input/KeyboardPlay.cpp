// KeyboardPlay: picking, moving, turning and dropping a dog with the keys.
#include "game/input/KeyboardPlay.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/UISystem.h"
#include "game/input/InputControl.h"
#include "game/pieces/BlockControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/pieces/LevelBed.h"
#include "game/state/GameControl.h"

namespace dogbed {
namespace {

// Takes one dog at a time through picking, moving and letting go, stepped once a frame by Update.
// Pick records the dog's index, its object id and where it came from; the later steps reach it
// through HeldDog, which checks index against id. Moves and turns change the dog's transform
// directly and then call HoverCheck, so the landing preview follows. Drop and PutBack look the dog
// up before they call Release, because Release forgets it.
void PlaySound(int32_t type) {
    if (GameControl::Instance) GameControl::Instance->PlaySound(type);
}

}  // namespace

// A reference set beforehand is kept; only an empty one is looked up on this object.
void KeyboardPlay::Awake() {
    if (!loader) loader = GetComponent<BlockLoader>();
    if (!input) input = GetComponent<InputControl>();
}

// Needs both references, so Update does nothing while either is null. Update asks twice: once to
// put a held dog back, once to decide whether any key is read.
bool KeyboardPlay::InPlay() const {
    return loader && input && !loader->blockObjs.empty() && !loader->gameWon && input->canTouch &&
           !UISystem::BackKeyTaken(engine());
}

// The index alone is not enough: after a level change another dog can stand at the same index, and
// the differing id makes this return null instead of that dog.
BlockControl* KeyboardPlay::HeldDog() const {
    if (held_ < 0 || !loader) return nullptr;
    BlockControl* dog = loader->Piece(static_cast<size_t>(held_));
    return dog && dog->gameObject().id() == heldId_ ? dog : nullptr;
}

void KeyboardPlay::Update() {
    // Comes before the PutBack check, so a dog that no longer exists is just forgotten and never
    // moved.
    if (held_ >= 0 && !HeldDog()) Release();  // its level went
    if (held_ >= 0 && !InPlay()) PutBack();   // a panel, the win or a turn took the level away
    if (!InPlay()) return;
    Input& keys = engine().input();
    if (held_ >= 0) {
        // A finger or the mouse on the level takes over from the keyboard.
        for (const Touch& touch : keys.touches()) {
            // Touches over the screens' buttons do not count, so pressing a button does not by
            // itself take the dog away. On a takeover the keys are left unread for this frame.
            if (touch.phase == TouchPhase::Began && !engine().ui().IsTouchOverUI(touch.fingerId)) {
                PutBack();
                return;
            }
        }
    }
    // Read before the check for a held dog, since this is the key that starts a hold. The other
    // keys in the same frame then act on the dog just picked.
    if (keys.UseKeyDown("Tab")) PickNext();
    if (held_ < 0) return;
    // Each arrow has its own test, so Left and Up in one frame make two steps, each checked
    // against the bed's edge.
    if (keys.UseKeyDown("Left")) MoveBy({-1.0f, 0.0f, 0.0f});
    if (keys.UseKeyDown("Right")) MoveBy({1.0f, 0.0f, 0.0f});
    if (keys.UseKeyDown("Up")) MoveBy({0.0f, 1.0f, 0.0f});
    if (keys.UseKeyDown("Down")) MoveBy({0.0f, -1.0f, 0.0f});
    if (keys.UseKeyDown("R")) Turn();
    if (keys.UseKeyDown("Return") || keys.UseKeyDown("Space"))
        Drop();
    else if (keys.UseKeyDown("Escape"))
        PutBack();
}

// Putting the held dog back first clears its blockHeld, so it is in the list again and the search
// can go on from it.
void KeyboardPlay::PickNext() {
    if (held_ >= 0) PutBack();
    // The dogs in turn: those resting in the tray, then those in the bed, each in the level's order; Tab
    // takes the one after the dog picked last.
    std::vector<size_t> order;
    for (bool inBed : {false, true}) {
        for (size_t i = 0; i < loader->blockObjs.size(); ++i) {
            const BlockControl* dog = loader->Piece(i);
            if (dog && !dog->blockHeld && dog->blockPlaced == inBed) order.push_back(i);
        }
    }
    if (order.empty()) return;
    // lastPicked_ starts at -1, which would become a huge index in the cast; it is searched as 0
    // and `known` then discards the match. Example: dogs 0, 1 and 2 lie in the tray and 0 is
    // dropped into the bed. The order becomes 1, 2, 0, the last picked is at the end, and Tab
    // wraps to 1.
    auto last = std::find(order.begin(), order.end(), static_cast<size_t>(std::max(lastPicked_, 0)));
    const bool known = lastPicked_ >= 0 && last != order.end();
    Pick(known && last + 1 != order.end() ? *(last + 1) : order.front());
}

void KeyboardPlay::Pick(size_t i) {
    BlockControl& dog = *loader->Piece(i);
    held_ = static_cast<int32_t>(i);
    lastPicked_ = held_;
    heldId_ = dog.gameObject().id();
    // Where the dog lay must be read before PickupBlock, which clears blockPlaced, and before the
    // dog is moved over the bed.
    heldFromBed_ = dog.blockPlaced;
    pickedFrom_ = dog.transform().position();
    input->keyboardHolds = true;
    input->SelectForKeys(dog.gameObject());
    // Must precede HoverCheck: this frees the cells the dog claimed, while HoverCheck empties the
    // list they are freed by.
    dog.PickupBlock();
    dog.UpSort();
    if (!heldFromBed_) dog.transform().SetPosition(StartOverBed(dog));
    dog.HoverCheck();
    PlaySound(0);
}

// Tests the bounds only, not whether the cells are free, so a dog can be carried across others.
// Without a bed every position passes.
bool KeyboardPlay::WithinBed(const BlockControl& dog, glm::vec3 position) const {
    const LevelBed* bed = loader->GetComponent<LevelBed>();
    if (!bed) return true;
    const BedCells& cells = bed->bedCells();
    for (const glm::vec3& offset : dog.blockPositions) {
        const glm::vec3 at = position + offset - cells.origin();
        // Subtracting half a cell makes cell centres whole numbers: with a step of 1, a cell at
        // 2.5 from the origin is column 2. In a bed of 5 columns, -0.001 to 4.001 passes, which
        // absorbs rounding.
        const float column = at.x / cells.step().x - 0.5f, row = at.y / cells.step().y - 0.5f;
        if (column < -1e-3f || row < -1e-3f || column > static_cast<float>(cells.columns()) - 1.0f + 1e-3f ||
            row > static_cast<float>(cells.rows()) - 1.0f + 1e-3f)
            return false;
    }
    return true;
}

glm::vec3 KeyboardPlay::StartOverBed(const BlockControl& dog) const {
    const LevelBed* bed = loader->GetComponent<LevelBed>();
    if (!bed || dog.blockPositions.empty()) return dog.transform().position();
    const BedCells& cells = bed->bedCells();
    // Every place with the dog's anchor on a cell centre, the one nearest the bed's middle that fits it.
    const glm::vec3 middle =
        cells.origin() + 0.5f * glm::vec3(static_cast<float>(cells.columns()) * cells.step().x,
                                          static_cast<float>(cells.rows()) * cells.step().y, 0.0f);
    // If no place fits, the result is the dog with its first cell on the bed's middle.
    glm::vec3 best = middle - dog.blockPositions[0];
    float bestGap = -1.0f;
    for (int32_t r = 0; r < cells.rows(); ++r) {
        for (int32_t c = 0; c < cells.columns(); ++c) {
            const glm::vec3 centre =
                cells.origin() + glm::vec3((static_cast<float>(c) + 0.5f) * cells.step().x,
                                           (static_cast<float>(r) + 0.5f) * cells.step().y, 0.0f);
            const glm::vec3 place = centre - dog.blockPositions[0];
            if (!WithinBed(dog, place)) continue;
            glm::vec3 mean(0.0f);
            for (const glm::vec3& offset : dog.blockPositions) mean += place + offset;
            mean /= static_cast<float>(dog.blockPositions.size());
            const float gap = glm::dot(mean - middle, mean - middle);
            // A negative bestGap means nothing was found yet. Ties keep the earlier place: in a 4
            // by 4 bed of unit cells, a flat two-cell dog has equal gaps of 0.25 in rows 1 and 2,
            // and row 1 wins.
            if (bestGap < 0.0f || gap < bestGap) {
                best = place;
                bestGap = gap;
            }
        }
    }
    return best;
}

// The target is checked before the dog moves, so a refused step leaves both dog and preview as
// they were.
void KeyboardPlay::MoveBy(glm::vec3 step) {
    BlockControl* dog = HeldDog();
    if (!dog) return;
    const glm::vec3 to = dog->transform().position() + step;
    if (!WithinBed(*dog, to)) {
        dog->ShakeNo();  // the bed's edge
        return;
    }
    dog->transform().SetPosition(to);
    dog->HoverCheck();
}

void KeyboardPlay::Turn() {
    BlockControl* dog = HeldDog();
    if (!dog) return;
    // RotateBlock turns only the cell offsets, so the drawing and the shadow are turned separately
    // to stay in step with them.
    dog->RotateBlock();
    dog->transform().RotateZ(-90.0f);
    dog->MatchShadowTurn();
    // A turn about the reference point may take cells past the bed's edge: the dog steps back onto it.
    glm::vec3 position = dog->transform().position();
    if (!WithinBed(*dog, position)) {
        // Tries growing distances, and at each one the straight steps before the diagonals, so the
        // dog shifts little. With one cell past the left edge, the step of -1 fails and the step
        // of +1 fits. If none of these works, StartOverBed chooses the place.
        for (int32_t reach = 1; reach <= 6 && !WithinBed(*dog, position); ++reach) {
            for (glm::vec3 step :
                 {glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, -1, 0), glm::vec3(0, 1, 0),
                  glm::vec3(-1, -1, 0), glm::vec3(1, -1, 0), glm::vec3(-1, 1, 0), glm::vec3(1, 1, 0)}) {
                if (WithinBed(*dog, position + static_cast<float>(reach) * step)) {
                    position += static_cast<float>(reach) * step;
                    break;
                }
            }
        }
        if (!WithinBed(*dog, position)) position = StartOverBed(*dog);
        dog->transform().SetPosition(position);
    }
    dog->HoverCheck();
    PlaySound(0);
}

void KeyboardPlay::Drop() {
    BlockControl* dog = HeldDog();
    Release();
    if (!dog) return;
    dog->PlaceBlock();
    dog->DownSort();
    PlaySound(1);
}

void KeyboardPlay::PutBack() {
    BlockControl* dog = HeldDog();
    const bool fromBed = heldFromBed_;
    const glm::vec3 from = pickedFrom_;
    Release();
    if (!dog) return;
    // A dog from the bed is placed through the usual drop at its old position, which claims its
    // cells again. One from the tray goes to its blockOrigin, not to pickedFrom_.
    if (fromBed) {
        dog->transform().SetPosition(from);
        dog->PlaceBlock();
    } else {
        dog->ResetBlock();
    }
    dog->DownSort();
}

// Only ends the hold and lets InputControl act again; the dog itself is not changed. lastPicked_
// stays, so the next Tab continues the round.
void KeyboardPlay::Release() {
    held_ = -1;
    heldId_ = 0;
    if (input) input->keyboardHolds = false;
}

}  // namespace dogbed

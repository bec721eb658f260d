// MoveHistory: noticing moves once the dogs are at rest, and putting the level back as it was before one.
#include "game/input/MoveHistory.h"

#include "engine/Engine.h"
#include "game/input/InputControl.h"
#include "game/pieces/BlockControl.h"
#include "game/pieces/BlockLoader.h"

namespace dogbed {
namespace {

bool At(glm::vec3 a, glm::vec3 b) {
    glm::vec3 gap = a - b;
    return glm::dot(gap, gap) < 1e-10f;
}

}  // namespace

void MoveHistory::Awake() {
    if (!loader) loader = GetComponent<BlockLoader>();
    if (!input) input = GetComponent<InputControl>();
}

bool MoveHistory::SameDogs() const {
    const size_t count = loader ? loader->blockObjs.size() : 0;
    if (count != dogs_.size()) return false;
    for (size_t i = 0; i < count; ++i) {
        const GameObject* dog = loader->blockObjs[i];
        if ((dog ? dog->id() : 0) != dogs_[i]) return false;
    }
    return true;
}

bool MoveHistory::Settled() const {
    if (!loader || loader->blockObjs.empty() || loader->gameWon) return false;
    if (input && (!input->canTouch || input->objectSelected || input->rotating() || input->pressing()))
        return false;
    for (size_t i = 0; i < loader->blockObjs.size(); ++i) {
        const BlockControl* dog = loader->Piece(i);
        if (!dog || dog->blockHeld) return false;
    }
    return true;
}

MoveHistory::LevelState MoveHistory::Current() const {
    LevelState state;
    for (size_t i = 0; i < loader->blockObjs.size(); ++i) {
        const BlockControl& dog = *loader->Piece(i);
        state.dogs.push_back({dog.rotation, dog.transform().localRotation, dog.blockPlaced,
                              dog.transform().position(), dog.blockOrigin, dog.smallSize});
    }
    state.screenWidth = engine().screen().width;
    state.screenHeight = engine().screen().height;
    return state;
}

bool MoveHistory::MovedSince(const LevelState& last) const {
    if (last.dogs.size() != loader->blockObjs.size()) return true;
    for (size_t i = 0; i < last.dogs.size(); ++i) {
        const DogState& was = last.dogs[i];
        const BlockControl& dog = *loader->Piece(i);
        if (was.turn != dog.rotation || was.inBed != dog.blockPlaced) return true;
        if (was.inBed && !At(was.position, dog.transform().position())) return true;
    }
    return false;
}

void MoveHistory::Update() {
    if (!SameDogs()) {
        dogs_.clear();
        if (loader)
            for (GameObject* dog : loader->blockObjs) dogs_.push_back(dog ? dog->id() : 0);
        states_.clear();
    }
    if (Settled() && (states_.empty() || MovedSince(states_.back()))) states_.push_back(Current());
    const Input& keys = engine().input();
    const bool undoKey = keys.GetKeyDown("U") || keys.GetKeyDown("Ctrl+Z");
    if (undoKey && input && input->canTouch) Undo();
}

bool MoveHistory::CanUndo() const {
    return states_.size() > 1 && Settled() && SameDogs();
}

void MoveHistory::Undo() {
    if (!CanUndo()) return;
    states_.pop_back();
    Restore(states_.back());
}

void MoveHistory::Restore(const LevelState& state) {
    // Every dog leaves the bed first, so that each finds its cells free, then turns as it lay and goes back
    // into the bed where it lay; the others rest at their tray places of then, or, on a screen turned since,
    // where the tray has room for them now.
    const std::vector<DogState>& dogs = state.dogs;
    const bool sameScreen =
        state.screenWidth == engine().screen().width && state.screenHeight == engine().screen().height;
    for (size_t i = 0; i < dogs.size(); ++i) {
        BlockControl& dog = *loader->Piece(i);
        dog.ResetBlock();
        dog.TurnTo(dogs[i].turn, dogs[i].drawn);
        if (sameScreen) dog.SetTrayPlace(dogs[i].trayPlace, dogs[i].trayScale);
    }
    if (!sameScreen) loader->LayOutTrayAgain();
    for (size_t i = 0; i < dogs.size(); ++i) {
        BlockControl& dog = *loader->Piece(i);
        dog.DownSort();
        if (!dogs[i].inBed) continue;
        dog.transform().SetPosition(dogs[i].position);
        dog.PlaceBlock();
    }
}

}  // namespace dogbed

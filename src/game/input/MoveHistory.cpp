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

std::vector<uint64_t> MoveHistory::DogIds() const {
    std::vector<uint64_t> ids;
    if (!loader) return ids;
    for (GameObject* dog : loader->blockObjs) ids.push_back(dog ? dog->id() : 0);
    return ids;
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

bool MoveHistory::SameMoves(const LevelState& a, const LevelState& b) {
    if (a.dogs.size() != b.dogs.size()) return false;
    for (size_t i = 0; i < a.dogs.size(); ++i) {
        const DogState &x = a.dogs[i], &y = b.dogs[i];
        if (x.turn != y.turn || x.inBed != y.inBed) return false;
        if (x.inBed && !At(x.position, y.position)) return false;
    }
    return true;
}

void MoveHistory::Update() {
    const std::vector<uint64_t> dogs = DogIds();
    if (dogs != dogs_) {
        dogs_ = dogs;
        states_.clear();
    }
    if (Settled()) {
        LevelState now = Current();
        if (states_.empty() || !SameMoves(states_.back(), now)) states_.push_back(std::move(now));
    }
    const Input& keys = engine().input();
    const bool undoKey = keys.GetKeyDown("U") || keys.GetKeyDown("Ctrl+Z");
    if (undoKey && input && input->canTouch) Undo();
}

bool MoveHistory::CanUndo() const {
    return states_.size() > 1 && Settled() && DogIds() == dogs_;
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

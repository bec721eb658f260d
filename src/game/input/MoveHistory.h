// MoveHistory: the moves of the level being played, kept so that the player can take them back one at a
// time, down to the level as it began: a drop into the bed, a turn, a dog taken back to the tray, a restart.
// A move is whatever changed once every dog has come to rest: which turn each dog lies in and which cells of
// the bed it covers (where a dog rests in the tray is no move: the tray lays itself out). The undo button
// (on the game screen) and the keys Ctrl+Z and U take the last move back; the button is dimmed when there
// is none.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace dogbed {

class BlockLoader;
class InputControl;

class MoveHistory : public Component {
  public:
    // Scene references: the dogs' loader and the input on the game controller's object.
    BlockLoader* loader = nullptr;
    InputControl* input = nullptr;

    // A move to take back, and every dog at rest so that it can be taken back now.
    bool CanUndo() const;
    // The level as it was before the last move; nothing when there is none or a dog is moving.
    void Undo();
    size_t movesMade() const { return states_.empty() ? 0 : states_.size() - 1; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    struct DogState {
        int32_t turn = 0;
        glm::quat drawn{1.0f, 0.0f, 0.0f, 0.0f};
        bool inBed = false;
        glm::vec3 position{0.0f};  // where it lies in the bed
        glm::vec3 trayPlace{0.0f};
        float trayScale = 1.0f;
    };
    struct LevelState {
        std::vector<DogState> dogs;
        int screenWidth = 0, screenHeight = 0;  // the screen the tray places were laid out for
    };

    // Every dog at rest (none held, none turning, the level not won), so the level's state is settled.
    bool Settled() const;
    LevelState Current() const;
    // The dogs at rest differ from the last state kept in a move: a turn, a dog into or out of the bed, or
    // one on other cells. Read from the dogs where they lie, so that a settled frame with no move builds
    // nothing.
    bool MovedSince(const LevelState& last) const;
    void Restore(const LevelState& state);
    // The dogs of the level are still those whose moves are kept: a new level starts a new history.
    bool SameDogs() const;

    std::vector<LevelState> states_;  // the level as it began, then after each move
    std::vector<uint64_t> dogs_;
};

}  // namespace dogbed

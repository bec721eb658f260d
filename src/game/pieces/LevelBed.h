// LevelBed: what the piece loader asks of the bed it lays a level's dogs out beside: where the bed lies,
// and the end of the win once every heart has risen. The board (GridControl) is it in the game; the loader
// finds it among the components of its own object.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace dogbed {

// The bed's cells: the corner they are laid out from, the step between them, and how many.
struct BedCells {
    glm::vec3 origin{0.0f};
    glm::vec3 step{1.0f, -1.0f, 0.0f};
    int32_t columns = 0;
    int32_t rows = 0;
};

class LevelBed {
  public:
    virtual ~LevelBed() = default;

    virtual BedCells bedCells() const = 0;
    // The hearts have risen: the level is won.
    virtual void FinishWin() = 0;
};

}  // namespace dogbed

// LevelBed: what the piece loader asks of the bed it lays a level's dogs out beside: where the bed's cells
// lie, and the end of the win once every heart has risen. The board (GridControl) is it in the game; the
// loader finds it among the components of its own object.
#pragma once

#include "rules/BedCells.h"

namespace dogbed {

class LevelBed {
  public:
    virtual ~LevelBed() = default;

    virtual const BedCells& bedCells() const = 0;
    // The hearts have risen: the level is won.
    virtual void FinishWin() = 0;
};

}  // namespace dogbed

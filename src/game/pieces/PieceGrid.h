// PieceGrid: the bed a dog snaps into, as the piece behaviour asks for it: the board in the game, the level
// editor's grid in the editor scene. Whoever makes a dog hands it its grid.
#pragma once

#include "rules/BedCells.h"

namespace dogbed {

class PieceGrid {
  public:
    virtual ~PieceGrid() = default;

    // The cells and who holds each: a dog's drop, preview and turn are answered from them, and a dog
    // claims and frees its cells there.
    virtual BedCells& bedCells() = 0;
    // How far from a cell's centre a dog's anchor cell may be dropped and still snap to that cell.
    virtual float SnapReach() const = 0;
    // Called after every snap: the board may start the win; the editor's grid ends nothing.
    virtual void CheckGrid() = 0;
    // A dog dropped without a fit whose highest cell centre lies above this line goes back to its place.
    virtual float gridBottom() const = 0;
};

}  // namespace dogbed

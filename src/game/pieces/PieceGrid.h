// PieceGrid: the cells a dog snaps into, as the piece behaviour asks for them: the board in the game, the
// level editor's grid in the editor scene (which has no game controller).
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace dogbed {

class PieceGrid {
  public:
    virtual ~PieceGrid() = default;

    // The nearest free cell within the play distance, and the free cell whose centre lies at the point;
    // -1 for none. The board claims the cell it gives; the editor's grid does not (the piece marks the
    // cells itself once all of them are found).
    virtual int32_t checkBlock(glm::vec3 position) = 0;
    virtual int32_t checkBlockExact(glm::vec3 position) = 0;
    virtual glm::vec3 gridPosition(int32_t gridIndex) const = 0;
    virtual void PlaceBlock(int32_t blockInt) = 0;
    virtual void ClearBlock(int32_t gIndex) = 0;
    // Called after every snap: the board may start the win; the editor's grid ends nothing.
    virtual void CheckGrid() = 0;
    // A dog dropped without a fit whose highest cell centre lies above this line goes back to its place.
    virtual float gridBottom() const = 0;
};

}  // namespace dogbed

// LevelTransforms: the level editor's mirror and quarter-turn copies of a size set's levels: the cell
// labels of the square boards, the grid string mappings and the piece arithmetic. levelkit's tests and
// the editor share them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "codec/Block.h"
#include "rules/Level.h"

namespace dogbed {

// The side of a size set's square board: 4, 5 or 6 for the sets 0, 1 and 2; 0 for any other set.
int32_t SetBoardSide(int32_t lType);

// The lattice label of a cell of the set's board (the editor's convertovector): (C[column], -C[row], 0)
// with C = -2,-1,1,2 (4 x 4), -2..2 (5 x 5) or -3,-2,-1,1,2,3 (6 x 6), so row 0 is the top row and the
// board's centre is the origin; (0, 0, 0) for a cell outside the board or an unknown set.
glm::vec3 CellLabel(int32_t lType, int32_t cell);

// The cell whose label is `label` (squared distance below 1e-10) (the editor's convertToInt); -1 when
// none is, or for an unknown set. The 5 x 5 board's centre cell 12 has the label (0, 0, 0).
int32_t CellOfLabel(int32_t lType, glm::vec3 label);

// A grid string mapped field by field: columns and rows copied, each blocked cell k replaced by its image,
// in the order written. The mirror swaps left and right (cell r x N + (N - 1 - c)); the quarter turn is
// clockwise with row 0 on top (cell c x N + (N - 1 - r)). A cell outside the board maps through the
// label (0, 0, 0). Throws std::invalid_argument for a field that is not a 32-bit decimal integer or a
// string of fewer than two fields.
std::string MirrorGridString(int32_t lType, std::string_view grid);
std::string QuarterTurnGridString(int32_t lType, std::string_view grid);

// The mirror rotation and partner kind of a piece, and its new xPos: W - xPos - L - R, where L is the
// piece's LeftPos at its own turn and R its RightPos at the mirrored turn, both measured on the kind
// before mirroring, and W the grid's width. The piece's cells are thus reflected about the grid's
// vertical centre line. `left` and `right` come from the caller (the editor measures its own dogs).
Block MirroredBlock(const Block& block, float left, float right, float gridWidth);
// The same with L and R taken from the kind's cells. Rotations outside 0 to 3 are taken as the game
// takes them (see NormalizedRotation).
Block MirroredBlock(const Block& block, float gridWidth);

// A piece turned a clockwise quarter about the world origin (the centre of a grid laid out from
// `gridOrigin`): its world point (X, Y) goes to (Y, -X), its rotation advances by one (3 going to 0).
Block QuarterTurnedBlock(const Block& block, glm::vec3 gridOrigin);

// A whole square level of the set mirrored or turned, as the editor copies it on a grid of the set's
// own size with one-unit steps and row 0 on top.
Level MirroredLevel(int32_t lType, const Level& level);
Level QuarterTurnedLevel(int32_t lType, const Level& level);

}  // namespace dogbed

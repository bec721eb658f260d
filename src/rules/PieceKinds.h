// PieceKinds: the 23 dog piece kinds as cells, their quarter turns, extents and mirror partners.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace dogbed {

// The one definition of every piece: the templates, the art, the level tools and the editor read the
// cells from here. Offsets are whole cells, y up, measured from the piece's reference point; entry 0 is
// the anchor cell by which a piece snaps.
inline constexpr int kPieceKindCount = 23;

bool IsPieceKind(int32_t type);

// The cells of a kind in its template's own orientation. Throws std::out_of_range for an unknown kind.
std::span<const glm::ivec2> PieceKindCells(int32_t type);

// One clockwise quarter turn on a y-up screen: (x, y) -> (y, -x).
inline glm::ivec2 QuarterTurn(glm::ivec2 cell) {
    return {cell.y, -cell.x};
}
inline glm::vec3 QuarterTurn(glm::vec3 offset) {
    return {offset.y, -offset.x, offset.z};
}

// The turn a stored rotation stands for: 0 or below is no turn, above 3 acts modulo 4.
int32_t NormalizedRotation(int32_t rotation);

// The cells of a kind after `rotation` clockwise quarter turns, in template order.
std::vector<glm::ivec2> PieceCells(int32_t type, int32_t rotation);
// The same cells from a table built once, for callers that look them up often.
std::span<const glm::ivec2> TurnedCells(int32_t type, int32_t rotation);

// The same as the offsets a piece template carries (`blockPositions`), at full size.
std::vector<glm::vec3> PieceCellOffsets(int32_t type, int32_t rotation);

// Extents of a piece's cell offsets as the tray and the mirror use them. The reference point always
// lies within them: LeftPos is never above 0, RightPos never below 0, and TopPos is (0, 0, 0) unless
// some cell lies above the reference point (then the first such highest cell).
float LeftPos(std::span<const glm::vec3> offsets);
float RightPos(std::span<const glm::vec3> offsets);
glm::vec3 TopPos(std::span<const glm::vec3> offsets);
glm::vec3 BottomPos(std::span<const glm::vec3> offsets);

// The level editor's mirror tables. MirrorPartner is the kind that is this kind's reflection, or 0 when
// the kind is its own mirror image; MirrorRotation is the turn a mirrored piece takes.
int32_t MirrorPartner(int32_t type);
int32_t MirrorRotation(int32_t type, int32_t rotation);

}  // namespace dogbed

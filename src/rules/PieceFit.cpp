// The fit of a loaded level, cell by cell.
#include "rules/PieceFit.h"

#include <cmath>
#include <vector>

#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

// A solution point lies on a cell centre when it is this close to one (the stored points are exact
// halves; this only forgives float noise).
constexpr float kOnCentre = 1e-5f;

// The index of a coordinate already shifted by half a cell, or nothing when it is not near a whole
// number. NaN, infinities and huge values are refused first, so the cast to an integer is always
// defined.
std::optional<int64_t> WholeCell(float value) {
    if (!std::isfinite(value) || std::fabs(value) > 1e6f) return std::nullopt;
    const float cell = std::round(value);
    if (std::fabs(value - cell) > kOnCentre) return std::nullopt;
    return static_cast<int64_t>(cell);
}

}  // namespace

// Marks each piece's cells on a copy of the board and returns at the first conflict, so pieces are
// judged in their order. Blocked indices must lie within the grid.
std::optional<std::string> FitProblem(const GridString& grid, const PieceSet& pieces) {
    enum class Cell : uint8_t { Free, Blocked, Covered };
    std::vector<Cell> cells(static_cast<size_t>(grid.cellCount()), Cell::Free);
    for (int32_t index : grid.blocked) cells[static_cast<size_t>(index)] = Cell::Blocked;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string name = "dog " + std::to_string(i);
        if (!pieces[i]) return name + " is missing";
        const Block& piece = *pieces[i];
        // Has to precede TurnedCells, which throws for an unknown kind.
        if (!IsPieceKind(piece.type)) return name + " is of no known kind";
        // Centres lie at halves and y grows upwards: the point (2.5, -0.5) is column 2, row 0.
        const std::optional<int64_t> column = WholeCell(piece.xPos - 0.5f);
        const std::optional<int64_t> row = WholeCell(-piece.yPos - 0.5f);
        if (!column || !row) return name + " has its point off the cell centres";
        for (const glm::ivec2& offset : TurnedCells(piece.type, piece.rotation)) {
            // Offsets also count y upwards, hence the subtraction. Bounds are tested per cell,
            // before the index is formed.
            const int64_t r = *row - offset.y, c = *column + offset.x;
            if (r < 0 || r >= grid.rows || c < 0 || c >= grid.columns) return name + " reaches off the bed";
            Cell& cell = cells[static_cast<size_t>(r * grid.columns + c)];
            if (cell == Cell::Blocked) return name + " lies on a blocked cell";
            if (cell == Cell::Covered) return name + " lies on another dog";
            cell = Cell::Covered;
        }
    }
    // Overlaps were refused above, so with no free cell left the cover is exact.
    for (size_t index = 0; index < cells.size(); ++index) {
        if (cells[index] == Cell::Free) return "cell " + std::to_string(index) + " is left bare";
    }
    return std::nullopt;
}

}  // namespace dogbed

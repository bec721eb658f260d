// ExactCover: counts the ways a set of pieces covers the free cells of a small board exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

namespace dogbed {

// One bit per cell, bit i for cell i = row x columns + column; boards have at most 64 cells.
using CellMask = uint64_t;

struct CoverBoard {
    int32_t columns = 0;
    int32_t rows = 0;
    CellMask blocked = 0;
};

// A piece that may lie in any one of its shapes (cell offsets, x to the right, y up, so a cell at
// offset (dx, dy) from a reference in row r and column c lies in row r - dy and column c + dx),
// `count` times over. Copies of one piece are interchangeable: swapping them is not another solution.
struct CoverPiece {
    std::vector<std::vector<glm::ivec2>> shapes;
    int32_t count = 1;
};

// Where one copy of a piece lies: its shape, the cells it covers, and the cell on which the shape's
// offset (0, 0) lands (which may be off the board when the shape does not contain (0, 0)).
struct CoverPlacement {
    int32_t piece = 0;
    int32_t shape = 0;
    CellMask cells = 0;
    int32_t row = 0;
    int32_t column = 0;
};

struct CoverResult {
    uint64_t solutions = 0;             // stops at the limit
    uint64_t nodes = 0;                 // placements made during the search
    std::vector<CoverPlacement> first;  // the first solution found, one entry per copy
};

// Depth-first search that always covers the lowest empty cell next, trying only the placements whose
// lowest cell it is. Built once per board and piece set; Count can be called any number of times.
class ExactCover {
  public:
    using PlacementFilter = std::function<bool(const CoverPlacement&)>;

    struct Options {
        // After each placement, give up when an empty region cannot be filled: smaller than the smallest
        // piece or not a multiple of the pieces' common size divisor. Pays off when all pieces are large
        // (pentominoes); on levels with single cells it only costs time.
        bool pruneRegions = false;
        // Fill the cells in the scan (row by row or column by column, from one of the board's corners) that
        // looks cheapest, rather than row by row from cell 0. Same counts, fewer nodes on most boards;
        // not combined with pruneRegions.
        bool chooseScanOrder = false;
        // Give up at once on a placement that leaves more lone empty cells (no empty neighbour) than
        // single-cell pieces are left. Not combined with pruneRegions.
        bool pruneLoneCells = false;
        // When given, drops the placements it rejects (for symmetry breaking).
        PlacementFilter keep;
    };

    // Throws std::invalid_argument for a board of more than 64 cells, a piece without shapes, or more
    // than 64 placements with one lowest cell.
    ExactCover(const CoverBoard& board, std::vector<CoverPiece> pieces, const Options& options);
    ExactCover(const CoverBoard& board, std::vector<CoverPiece> pieces)
        : ExactCover(board, std::move(pieces), {}) {}

    // Lowest empty cell first; `nodes` of this search is the level tools' measure of difficulty.
    CoverResult Count(uint64_t limit) const;

    int32_t cellCount() const { return cellCount_; }
    const std::vector<CoverPlacement>& placements() const { return placements_; }

  private:
    CoverBoard board_;
    int32_t cellCount_ = 0;
    std::vector<CoverPiece> pieces_;
    std::vector<CoverPlacement> placements_;
    // The placements whose lowest cell is c are candidates firstCandidate_[c] to firstCandidate_[c + 1] - 1,
    // kept as parallel arrays for the search's inner loop.
    std::vector<uint32_t> firstCandidate_;
    std::vector<CellMask> candidateCells_;
    std::vector<int32_t> candidatePiece_;
    std::vector<int32_t> candidatePlacement_;
    CellMask scanBlocked_ = 0;
    bool pruneLoneCells_ = false;
    int32_t singleCellPiece_ = -1;
    bool areaMatches_ = false;
    bool pruneRegions_ = false;
    int32_t smallestPiece_ = 0;
    int32_t sizeDivisor_ = 1;
    CellMask notFirstColumn_ = 0;
    CellMask notLastColumn_ = 0;

    bool RegionsCanBeFilled(CellMask empty) const;
    CellMask Neighbours(CellMask cells) const;
};

// Every placement of one shape on the board that avoids the blocked cells, ordered by the shape's
// reference cell in row-major order.
std::vector<CoverPlacement> PlacementsOf(const CoverBoard& board, const std::vector<glm::ivec2>& shape);

inline int32_t CellCount(const CoverBoard& board) {
    return board.columns * board.rows;
}
inline CellMask AllCells(int32_t cellCount) {
    return cellCount >= 64 ? ~CellMask{0} : (CellMask{1} << cellCount) - 1;
}

}  // namespace dogbed

// LevelSearch: counts a level's solutions up to a small limit on one bitboard, in fixed-size tables.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rules/ExactCover.h"
#include "rules/Level.h"

namespace dogbed {

// The uniqueness check's search. Records of one shape are one piece used that many times, as in
// CoverOfLevel, so the counts are those of ExactCover; the nodes are not (it fills the cells in another
// order and gives up earlier), which is why levels are graded by DifficultyNodes and not by this.
//
// The board is first turned or mirrored so that the cells filled first have the fewest choices; then
// the first empty cell is always filled next, by a piece whose first cell (its lowest, row by row) lies
// there. Every shape keeps the set of cells where its first cell can still go, updated by one shift per
// shape after each placement: a shape left with none ends the branch at once, as does a next cell where
// no shape can start, or an empty cell cut off from every other when no single-cell piece is left for it.
class LevelSearch {
  public:
    static constexpr int32_t kMaxShapes = 16;
    static constexpr int32_t kMaxRecords = 64;

    // Sets up the search. False when the level has more than kMaxShapes shapes or kMaxRecords records
    // (ExactCover takes those). Throws std::invalid_argument for a board of more than 64 cells and
    // std::out_of_range for a record of an unknown kind, like CoverOfLevel.
    bool Load(const Level& level);

    // The number of solutions, stopping at `limit`; may be called again.
    uint64_t Count(uint64_t limit);

    // Placements made by the last Count (those the pruning let through).
    uint64_t nodes() const { return nodes_; }

    // The cells each record covers in the first solution found, in the level's order of records, on the
    // level's own board; empty when the last Count found none.
    std::vector<CellMask> FirstSolution() const;

  private:
    // One mask per shape; only the entries of shapes with copies left are kept up to date.
    using ShapeMasks = std::array<CellMask, kMaxShapes>;

    void Search();
    CellMask Neighbours(CellMask cells) const;

    // The level as loaded.
    int32_t columns_ = 0, rows_ = 0;
    int32_t recordCount_ = 0;
    std::array<int8_t, kMaxRecords> shapeOfRecord_{};
    bool solvable_ = false;  // the pieces' cells add up to the free cells and each fits on the board

    // The board in the chosen symmetry (see SymmetricCell), row by row.
    int32_t symmetry_ = 0;
    int32_t width_ = 0;
    int32_t rowStep_ = 0;  // the shift from a cell to the one below it (see Load)
    CellMask start_ = 0, full_ = 0;
    CellMask notFirstColumn_ = 0, notLastColumn_ = 0;
    int32_t shapeCount_ = 0;
    int32_t singleCell_ = -1;  // the shape of one cell, if any
    std::array<int32_t, kMaxShapes> copies_{};
    // Shape s with its first cell on cell x covers shape_[s] << x.
    ShapeMasks shape_{};
    // The cells where each shape's first cell can go on the empty board.
    ShapeMasks firstStarts_{};
    // The first cells shape t loses once shape s has its first cell on cell x: lost_[s][t] << x. Only
    // the cells from x on count: the search fills the first empty cell, so every cell before it is
    // covered and was lost already. Load sets the entries of the shapes it has and leaves the rest, as
    // clearing the whole table would cost more than the rest of a small level's check.
    std::array<ShapeMasks, kMaxShapes> lost_;

    // The search's state.
    uint64_t limit_ = 0, solutions_ = 0, nodes_ = 0;
    std::array<int32_t, kMaxShapes> left_{};
    uint32_t available_ = 0;  // bit s: copies of shape s are left
    std::array<int8_t, kMaxRecords> pathShape_{}, pathCell_{};
    std::array<int8_t, kMaxRecords> firstShape_{}, firstCell_{};
    int32_t firstDepth_ = 0;
};

}  // namespace dogbed

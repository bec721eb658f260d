// Level: one level as the level tools see it (board and pieces), its cells, solutions and symmetries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "codec/Block.h"
#include "rules/BoardGeometry.h"
#include "rules/ExactCover.h"

namespace dogbed {

struct Level {
    GridString grid;
    std::vector<Block> pieces;
};

// How the pieces of a level may lie: in the turns their records give (the three size sets and the daily
// puzzle), or in any of their four quarter turns (the Twist set). Mirror images are never allowed.
enum class Turns { kFixed, kFree };

// The level sets: the size sets 0 (easy, 4 x 4), 1 (medium, 5 x 5) and 2 (hard, 6 x 6), and the Twist set,
// whose boards are 4 x 4 to 6 x 6 and whose dogs may lie in any turn.
inline constexpr int32_t kTwistSet = 3;
inline constexpr int32_t kLevelSetCount = 4;
inline constexpr Turns TurnsOfSet(int32_t set) {
    return set == kTwistSet ? Turns::kFree : Turns::kFixed;
}
// How a set is named in its file names and on levelkit's command line: "0", "1", "2" or "T".
std::string SetSuffix(int32_t set);

// The size set a board belongs to (0 for 4 x 4, 1 for 5 x 5, 2 for 6 x 6), or -1.
int32_t SizeSetOfBoard(const GridString& grid);

// Boards of more than 64 cells have no bitboard; these throw std::invalid_argument for them.
CellMask BlockedMask(const GridString& grid);
CoverBoard CoverBoardOf(const GridString& grid);

// The cells a record covers when its reference point lies on its solution point, or (Damaged) the
// reason when it does not lie on whole cells of the board (a bad kind, a point off the cell centres,
// a cell off the board). Rotations outside 0 to 3 are taken as the game takes them.
Result<CellMask> CellsOfBlock(const Block& block, const GridString& grid);

// The record of a piece of `type` turned `rotation` times that covers exactly `cells`.
Block BlockCovering(int32_t type, int32_t rotation, CellMask cells, int32_t columns);

// The cells of a piece in its turn, moved to the top-left corner of a frame 8 cells wide and packed as
// bits (row x 8 + column): equal for two pieces exactly when they cover cells of the same shape.
uint64_t ShapeKey(int32_t type, int32_t rotation);

// The exact cover problem of a level: with fixed turns one cover piece per distinct shape, its count the
// number of records of that shape; with free turns one cover piece per kind, whose shapes are its four
// turns in order (shape s is rotation s; a turn that covers the same cells as an earlier one is one way
// to lie, not another). `members` lists the records behind each cover piece.
struct LevelCover {
    ExactCover cover;
    std::vector<std::vector<int32_t>> members;
};
LevelCover CoverOfLevel(const Level& level, const ExactCover::Options& options = {},
                        Turns turns = Turns::kFixed);

// The number of solutions of a level (stopping at `limit`), the nodes of the quick search that counted
// them (LevelSearch, or ExactCover in its quickest settings for levels beyond LevelSearch's tables and for
// free turns) and the first solution found as records, in the level's own order of records (with free
// turns each record takes the turn it lies in there).
struct LevelSolutions {
    uint64_t count = 0;
    uint64_t nodes = 0;
    std::vector<Block> first;
};
LevelSolutions SolveLevel(const Level& level, uint64_t limit, Turns turns = Turns::kFixed);

// The number of solutions alone, stopping at `limit`: the uniqueness check (to 2) of the checker and the
// generator, which need no solution.
uint64_t CountSolutions(const Level& level, uint64_t limit, Turns turns = Turns::kFixed);

// The nodes of the lowest-empty-cell search while it proves the level's solution unique (or finds a
// second one): the node count of a level's grade.
uint64_t DifficultyNodes(const Level& level, Turns turns = Turns::kFixed);

// A cell (row, column) of a rows x columns board moved by one of the board's eight symmetries: 0 to 3 keep
// the board's shape (identity, half turn, the two mirrors), 4 to 7 (quarter turns, diagonal mirrors) swap
// its rows and columns, so they map a square board onto itself and any other onto its transpose.
// Inline, as the quick search lays whole boards out through it.
constexpr std::pair<int32_t, int32_t> SymmetricCell(int symmetry, int32_t row, int32_t column, int32_t rows,
                                                    int32_t columns) {
    switch (symmetry) {
        case 0:
            return {row, column};
        case 1:
            return {rows - 1 - row, columns - 1 - column};
        case 2:
            return {row, columns - 1 - column};
        case 3:
            return {rows - 1 - row, column};
        case 4:
            return {column, rows - 1 - row};
        case 5:
            return {columns - 1 - column, row};
        case 6:
            return {column, row};
        default:
            return {columns - 1 - column, rows - 1 - row};
    }
}

// A shape key (see ShapeKey) moved by one of those symmetries, packed again into the top-left corner.
uint64_t SymmetricShapeKey(uint64_t key, int symmetry);

// The multiset of the pieces' shapes, sorted: two levels share a piece set when these are equal.
std::vector<uint64_t> PieceSetKey(const Level& level);

// The same for every level that is this one turned or mirrored (the board's own symmetries: eight for a
// square board, four otherwise): the least of the keys of all its images.
std::vector<uint64_t> SymmetryKey(const Level& level);

// What makes two levels of one set too much alike: the same bed, the same pieces, or the same level
// turned or mirrored. With fixed turns these are the sorted blocked cells, PieceSetKey and SymmetryKey.
// With free turns a piece is its kind (its turn is the player's to find) and boards differ in size, so
// the bed is its size and blocked cells, the pieces are the board's size and the sorted kinds, and the
// level is its bed and kinds in the least of the board's symmetries (a mirror taking each kind to its
// mirror partner).
struct LikenessKeys {
    std::vector<uint64_t> bed, pieces, level;
};
LikenessKeys LikenessOf(const Level& level, Turns turns);

// The level as text: one line per board row, '#' for a blocked cell and a letter per piece.
std::string DrawSolution(const GridString& grid, std::span<const Block> pieces);

}  // namespace dogbed

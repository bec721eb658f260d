// Level: cells of records, the level's exact cover problem and its symmetry keys.
#include "rules/Level.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "rules/LevelSearch.h"
#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

// A solution point lies on a cell centre when it is this close to it, the tolerance of the game's own
// test that a piece lies on its solution point (a squared distance below 1e-10).
constexpr float kOnCentre = 1e-5f;

// The limit of a million keeps the conversion to int32_t defined, and the first test stops NaN and
// infinity. 2.000005 gives 2, while 2.4 gives nothing.
std::optional<int32_t> WholeCell(float value) {
    if (!std::isfinite(value) || std::fabs(value) > 1e6f) return std::nullopt;
    const float cell = std::round(value);
    if (std::fabs(value - cell) > kOnCentre) return std::nullopt;
    return static_cast<int32_t>(cell);
}

std::string Describe(const Block& b) {
    return "piece of kind " + std::to_string(b.type) + " at (" + std::to_string(b.xPos) + ", " +
           std::to_string(b.yPos) + ") turned " + std::to_string(b.rotation);
}

// Moves the shape to the top left corner and gives each row eight bits, so position drops out of
// the key. Cells (3,4), (3,5) and (4,4) become bits 0, 1 and 8, which make 259. The list must not
// be empty, and the shape must fit in 8 x 8.
uint64_t PackShape(std::vector<std::pair<int32_t, int32_t>> cells) {
    int32_t minR = cells[0].first, minC = cells[0].second;
    for (const auto& [r, c] : cells) {
        minR = std::min(minR, r);
        minC = std::min(minC, c);
    }
    uint64_t key = 0;
    for (const auto& [r, c] : cells) key |= uint64_t{1} << ((r - minR) * 8 + (c - minC));
    return key;
}

}  // namespace

// Unpacks the key into cells, moves them by the symmetry and packs them again. The key must have
// at least one bit, as PackShape reads the first cell.
uint64_t SymmetricShapeKey(uint64_t key, int symmetry) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (uint64_t bits = key; bits != 0; bits &= bits - 1) {
        const int index = std::countr_zero(bits);
        // Shapes fit in 8 x 8, so moving them within an 8 x 8 frame keeps them whole.
        cells.push_back(SymmetricCell(symmetry, index / 8, index % 8, 8, 8));
    }
    // Inside the 8 x 8 frame the symmetry can move the shape away from the corner; packing brings
    // it back, so the result compares with ShapeKey.
    return PackShape(std::move(cells));
}

// Goes by the board alone, 4 x 4 giving 0 and 6 x 6 giving 2, so a board made for the Twist set
// also gets one of these numbers.
int32_t SizeSetOfBoard(const GridString& grid) {
    if (grid.columns != grid.rows) return -1;
    if (grid.columns >= 4 && grid.columns <= 6) return grid.columns - 4;
    return -1;
}

CellMask BlockedMask(const GridString& grid) {
    // One bit stands for one cell, so a mask has room for 64. The blocked entries must already be
    // cells of the board, since a shift by 64 or more is undefined.
    if (grid.cellCount() > 64 || grid.cellCount() <= 0) {
        throw std::invalid_argument("boards of more than 64 cells are not supported by the level tools");
    }
    CellMask mask = 0;
    for (int32_t cell : grid.blocked) mask |= CellMask{1} << cell;
    return mask;
}

CoverBoard CoverBoardOf(const GridString& grid) {
    return {grid.columns, grid.rows, BlockedMask(grid)};
}

Result<CellMask> CellsOfBlock(const Block& block, const GridString& grid) {
    auto fail = [&](const std::string& reason) -> Result<CellMask> {
        return Damaged(Describe(block) + ": " + reason);
    };
    // Tested first, before the kind is used to look up its cells.
    if (!IsPieceKind(block.type)) return fail("no such piece kind");
    // Column c has its centre at x = c + 0.5 and row r at y = -(r + 0.5), so the point (2.5, -1.5)
    // is column 2, row 1.
    const std::optional<int32_t> column = WholeCell(block.xPos - 0.5f);
    const std::optional<int32_t> row = WholeCell(-block.yPos - 0.5f);
    if (!column || !row) return fail("its point is not on a cell centre");
    CellMask cells = 0;
    for (const glm::ivec2& o : TurnedCells(block.type, block.rotation)) {
        // Offsets count y upwards while rows count downwards, hence the minus.
        const int64_t r = int64_t{*row} - o.y;
        const int64_t c = int64_t{*column} + o.x;
        // Must come before the bit is set: on a board four wide, row 0 column 4 would otherwise
        // become bit 4, which is the first cell of row 1.
        if (r < 0 || r >= grid.rows || c < 0 || c >= grid.columns) return fail("a cell lies off the board");
        cells |= CellMask{1} << (r * grid.columns + c);
    }
    return cells;
}

// The inverse of CellsOfBlock: finds the point from which this kind and turn cover the given
// cells. It compares just the top left corners of the two bounding boxes, so the caller must pass
// cells that really have this shape.
Block BlockCovering(int32_t type, int32_t rotation, CellMask cells, int32_t columns) {
    const std::span<const glm::ivec2> offsets = TurnedCells(type, rotation);
    int32_t minDx = offsets[0].x, maxDy = offsets[0].y;
    for (const glm::ivec2& o : offsets) {
        minDx = std::min(minDx, o.x);
        maxDy = std::max(maxDy, o.y);
    }
    // Starts above any row or column of a board, so the first cell replaces it.
    int32_t minRow = 1 << 20, minColumn = 1 << 20;
    for (CellMask bits = cells; bits != 0; bits &= bits - 1) {
        const int index = std::countr_zero(bits);
        minRow = std::min(minRow, index / columns);
        minColumn = std::min(minColumn, index % columns);
    }
    // The highest offset lies in the lowest row, the leftmost offset in the lowest column.
    const int32_t row = minRow + maxDy;
    // For offsets (0,0), (1,0) and (0,1) on cells whose lowest row is 1 and lowest column 2, the
    // point is in row 1 + 1 = 2 and column 2 - 0 = 2, giving (2.5, -2.5).
    const int32_t column = minColumn - minDx;
    return Block{type, static_cast<float>(column) + 0.5f, -(static_cast<float>(row) + 0.5f), rotation};
}

// Uses the layout of PackShape, with the highest offset in row 0. Offsets (0,0), (1,0) and (0,1)
// set bits 8, 9 and 0, which make 769. Where the piece's point lies within the shape does not
// matter, so kinds or turns that look the same share a key.
uint64_t ShapeKey(int32_t type, int32_t rotation) {
    const std::span<const glm::ivec2> cells = TurnedCells(type, rotation);
    int32_t maxY = cells[0].y, minX = cells[0].x;
    for (const glm::ivec2& o : cells) {
        maxY = std::max(maxY, o.y);
        minX = std::min(minX, o.x);
    }
    uint64_t key = 0;
    for (const glm::ivec2& o : cells) key |= uint64_t{1} << ((maxY - o.y) * 8 + (o.x - minX));
    return key;
}

namespace {

// One cover piece per distinct shape, in the records' turns.
LevelCover FixedTurnCover(const Level& level, const ExactCover::Options& options) {
    // The three lists share one index: keys[g] is the shape of pieces[g], and members[g] lists the
    // records that have it.
    std::vector<uint64_t> keys;
    std::vector<CoverPiece> pieces;
    std::vector<std::vector<int32_t>> members;
    for (size_t i = 0; i < level.pieces.size(); ++i) {
        const Block& b = level.pieces[i];
        const uint64_t key = ShapeKey(b.type, b.rotation);
        const auto found = std::find(keys.begin(), keys.end(), key);
        // Grouping equal shapes as copies keeps a swap of two alike pieces from counting as
        // another solution. Records with shapes A, B, A give A twice with members {0, 2} and B
        // once with {1}.
        if (found != keys.end()) {
            const auto group = static_cast<size_t>(found - keys.begin());
            ++pieces[group].count;
            members[group].push_back(static_cast<int32_t>(i));
            continue;
        }
        keys.push_back(key);
        const std::span<const glm::ivec2> cells = TurnedCells(b.type, b.rotation);
        pieces.push_back({{std::vector<glm::ivec2>(cells.begin(), cells.end())}, 1});
        members.push_back({static_cast<int32_t>(i)});
    }
    return {ExactCover(CoverBoardOf(level.grid), std::move(pieces), options), std::move(members)};
}

// One cover piece per kind with all four turns: dogs of one kind look alike in any turn, so they are
// interchangeable; dogs of two kinds never are, even were their shapes alike.
LevelCover FreeTurnCover(const Level& level, const ExactCover::Options& options) {
    std::vector<int32_t> kinds;
    std::vector<CoverPiece> pieces;
    std::vector<std::vector<int32_t>> members;
    for (size_t i = 0; i < level.pieces.size(); ++i) {
        const int32_t type = level.pieces[i].type;
        const auto found = std::find(kinds.begin(), kinds.end(), type);
        if (found != kinds.end()) {
            const auto group = static_cast<size_t>(found - kinds.begin());
            ++pieces[group].count;
            members[group].push_back(static_cast<int32_t>(i));
            continue;
        }
        kinds.push_back(type);
        CoverPiece piece;
        // All four turns go in, in order and without skipping repeats, because SolveByExactCover
        // reads the index of the shape as the rotation.
        for (int32_t rotation = 0; rotation < 4; ++rotation) {
            const std::span<const glm::ivec2> cells = TurnedCells(type, rotation);
            piece.shapes.emplace_back(cells.begin(), cells.end());
        }
        pieces.push_back(std::move(piece));
        members.push_back({static_cast<int32_t>(i)});
    }
    return {ExactCover(CoverBoardOf(level.grid), std::move(pieces), options), std::move(members)};
}

}  // namespace

LevelCover CoverOfLevel(const Level& level, const ExactCover::Options& options, Turns turns) {
    return turns == Turns::kFree ? FreeTurnCover(level, options) : FixedTurnCover(level, options);
}

namespace {

// The general search in its quickest settings, for levels beyond LevelSearch's tables.
LevelCover GeneralCoverOfLevel(const Level& level, Turns turns) {
    // Node counts under these settings do not enter a grade; DifficultyNodes uses the default
    // options.
    ExactCover::Options quick;
    quick.chooseScanOrder = true;
    quick.pruneLoneCells = true;
    return CoverOfLevel(level, quick, turns);
}

LevelSolutions SolveByExactCover(const Level& level, uint64_t limit, Turns turns) {
    const LevelCover problem = GeneralCoverOfLevel(level, turns);
    const CoverResult result = problem.cover.Count(limit);
    LevelSolutions out{result.solutions, result.nodes, {}};
    // Without a solution `first` stays empty, so callers must look at the count before they read
    // it.
    if (result.solutions == 0) return out;
    out.first.resize(level.pieces.size());
    // The next unused record of each group. Copies are interchangeable, so placements are handed
    // out in turn: with members {0, 2} the first goes to record 0, the second to record 2.
    std::vector<size_t> used(problem.members.size(), 0);
    for (const CoverPlacement& p : result.first) {
        const auto group = static_cast<size_t>(p.piece);
        const auto member = static_cast<size_t>(problem.members[group][used[group]++]);
        const Block& b = level.pieces[member];
        // With free turns the rotation comes from the solution and may differ from the record's
        // own; with fixed turns the record's rotation holds.
        const int32_t rotation = turns == Turns::kFree ? p.shape : b.rotation;
        out.first[member] = BlockCovering(b.type, rotation, p.cells, level.grid.columns);
    }
    return out;
}

}  // namespace

LevelSolutions SolveLevel(const Level& level, uint64_t limit, Turns turns) {
    LevelSearch search;
    // Free turns go straight to the general search, as does a level that LevelSearch cannot load.
    if (turns == Turns::kFree || !search.Load(level)) return SolveByExactCover(level, limit, turns);
    // Braces evaluate their parts from left to right, so Count has run before nodes() is read.
    // Parentheses would not promise this.
    LevelSolutions out{search.Count(limit), search.nodes(), {}};
    if (out.count == 0) return out;
    const std::vector<CellMask> cells = search.FirstSolution();
    out.first.reserve(level.pieces.size());
    for (size_t i = 0; i < level.pieces.size(); ++i) {
        const Block& b = level.pieces[i];
        out.first.push_back(BlockCovering(b.type, b.rotation, cells[i], level.grid.columns));
    }
    return out;
}

// Chooses the search as SolveLevel does but builds no records, which suits callers that just need
// to know whether a level is unique.
uint64_t CountSolutions(const Level& level, uint64_t limit, Turns turns) {
    LevelSearch search;
    if (turns == Turns::kFixed && search.Load(level)) return search.Count(limit);
    return GeneralCoverOfLevel(level, turns).cover.Count(limit).solutions;
}

uint64_t DifficultyNodes(const Level& level, Turns turns) {
    // Uses the general search with default options even where LevelSearch would do, so that the
    // counts of all levels come from one method and can be compared. With a limit of 2, a level
    // with one solution is searched to the end.
    return CoverOfLevel(level, {}, turns).cover.Count(2).nodes;
}

std::vector<uint64_t> PieceSetKey(const Level& level) {
    // Sorted, so the order of the records does not matter, while copies stay in the list. An
    // unknown kind gives 0, which no real shape has, since a shape sets at least one bit.
    std::vector<uint64_t> keys;
    for (const Block& b : level.pieces)
        keys.push_back(IsPieceKind(b.type) ? ShapeKey(b.type, b.rotation) : 0);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Builds a key for each symmetry of the board and keeps the smallest, so levels that are turned or
// mirrored forms of one another end with the same key.
std::vector<uint64_t> SymmetryKey(const Level& level) {
    const GridString& g = level.grid;
    // A board that is not square keeps its form under four of the eight symmetries.
    const int transforms = g.columns == g.rows ? 8 : 4;
    const std::vector<uint64_t> shapes = PieceSetKey(level);
    std::vector<uint64_t> best;
    for (int t = 0; t < transforms; ++t) {
        std::vector<uint64_t> key;
        uint64_t blocked = 0;
        for (int32_t cell : g.blocked) {
            const auto [r, c] = SymmetricCell(t, cell / g.columns, cell % g.columns, g.rows, g.columns);
            blocked |= uint64_t{1} << (r * g.columns + c);
        }
        key.push_back(blocked);
        std::vector<uint64_t> moved;
        // The 0 of an unknown kind is passed through, because SymmetricShapeKey needs at least one
        // cell.
        for (uint64_t s : shapes) moved.push_back(s == 0 ? 0 : SymmetricShapeKey(s, t));
        // Moving the shapes changes their keys and thus their order, so they are sorted again
        // before the comparison.
        std::sort(moved.begin(), moved.end());
        key.insert(key.end(), moved.begin(), moved.end());
        // The first key is taken unconditionally: an empty list compares as less than any key and
        // would otherwise stay the best.
        if (t == 0 || key < best) best = std::move(key);
    }
    return best;
}

std::string SetSuffix(int32_t set) {
    return set == kTwistSet ? "T" : std::to_string(set);
}

namespace {

// Symmetries 2, 3, 6 and 7 of SymmetricCell are mirrors.
bool IsMirror(int symmetry) {
    return symmetry == 2 || symmetry == 3 || symmetry >= 6;
}

// The counterpart of SymmetryKey for free turns. Pieces enter by kind instead of by shape, since
// their turn says nothing here.
std::vector<uint64_t> FreeTurnLevelKey(const Level& level) {
    const GridString& g = level.grid;
    const int transforms = g.columns == g.rows ? 8 : 4;
    std::vector<uint64_t> best;
    for (int t = 0; t < transforms; ++t) {
        uint64_t blocked = 0;
        for (int32_t cell : g.blocked) {
            const auto [r, c] = SymmetricCell(t, cell / g.columns, cell % g.columns, g.rows, g.columns);
            blocked |= uint64_t{1} << (r * (t >= 4 ? g.rows : g.columns) + c);
        }
        std::vector<uint64_t> kinds;
        for (const Block& b : level.pieces) {
            // Turning the board leaves a kind as it is, while mirroring may make it another one. A
            // partner of 0 means the kind keeps its own number.
            const int32_t partner = IsPieceKind(b.type) && IsMirror(t) ? MirrorPartner(b.type) : 0;
            kinds.push_back(static_cast<uint64_t>(partner != 0 ? partner : b.type));
        }
        std::sort(kinds.begin(), kinds.end());
        // The size leads the key, so equal blocked bits on boards of different sizes do not match.
        std::vector<uint64_t> key = {static_cast<uint64_t>(g.columns), static_cast<uint64_t>(g.rows),
                                     blocked};
        key.insert(key.end(), kinds.begin(), kinds.end());
        if (t == 0 || key < best) best = std::move(key);
    }
    return best;
}

}  // namespace

// Makes the three keys that PoolKeys compares: the blocked cells as they lie, the pieces, and the
// whole level up to symmetry.
LikenessKeys LikenessOf(const Level& level, Turns turns) {
    std::vector<uint64_t> bed(level.grid.blocked.begin(), level.grid.blocked.end());
    std::sort(bed.begin(), bed.end());
    if (turns == Turns::kFixed) return {std::move(bed), PieceSetKey(level), SymmetryKey(level)};
    const auto columns = static_cast<uint64_t>(level.grid.columns),
               rows = static_cast<uint64_t>(level.grid.rows);
    // Put in front after sorting, so the size is not mixed in with the cells. Blocked cells 0 and
    // 3 on a 4 x 4 board thus differ from the same numbers on a 5 x 5 board.
    bed.insert(bed.begin(), {columns, rows});
    std::vector<uint64_t> kinds;
    for (const Block& b : level.pieces) kinds.push_back(static_cast<uint64_t>(b.type));
    std::sort(kinds.begin(), kinds.end());
    // The same kinds on a board of another size count as a different piece set.
    kinds.insert(kinds.begin(), {columns, rows});
    return {std::move(bed), std::move(kinds), FreeTurnLevelKey(level)};
}

std::string DrawSolution(const GridString& grid, std::span<const Block> pieces) {
    std::string cells(static_cast<size_t>(grid.cellCount()), '.');
    for (int32_t b : grid.blocked) cells[static_cast<size_t>(b)] = '#';
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Result<CellMask> covered = CellsOfBlock(pieces[i], grid);
        // A record that does not lie on the board is left out of the drawing instead of stopping
        // it.
        if (!covered) continue;
        for (CellMask bits = *covered; bits != 0; bits &= bits - 1) {
            char& cell = cells[static_cast<size_t>(std::countr_zero(bits))];
            // Records are lettered A to Z, then a to z, and from the 53rd on the small letters
            // repeat. A star marks a cell that is blocked or already covered by another piece.
            cell = cell == '.' ? static_cast<char>(i < 26 ? 'A' + i : 'a' + (i - 26) % 26) : '*';
        }
    }
    std::string out;
    for (int32_t r = 0; r < grid.rows; ++r) {
        out += cells.substr(static_cast<size_t>(r * grid.columns), static_cast<size_t>(grid.columns));
        out += '\n';
    }
    return out;
}

}  // namespace dogbed

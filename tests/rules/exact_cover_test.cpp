// Tests of the exact cover search against tilings whose counts are known.
#include "rules/ExactCover.h"

#include <algorithm>
#include <bit>
#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace dogbed {
namespace {

using Shape = std::vector<glm::ivec2>;

Shape Normalized(Shape s) {
    int minX = s[0].x, minY = s[0].y;
    for (const glm::ivec2& c : s) {
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
    }
    for (glm::ivec2& c : s) c -= glm::ivec2(minX, minY);
    std::sort(s.begin(), s.end(),
              [](glm::ivec2 a, glm::ivec2 b) { return std::pair(a.x, a.y) < std::pair(b.x, b.y); });
    return s;
}

// Every turn and mirror image of a shape, each once.
std::vector<Shape> AllOrientations(const Shape& base) {
    std::vector<Shape> out;
    Shape s = base;
    for (int mirror = 0; mirror < 2; ++mirror) {
        for (int turn = 0; turn < 4; ++turn) {
            for (glm::ivec2& c : s) c = {c.y, -c.x};
            Shape n = Normalized(s);
            if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
        }
        for (glm::ivec2& c : s) c.x = -c.x;
    }
    return out;
}

// The twelve pentominoes; X is last.
std::vector<Shape> Pentominoes() {
    return {
        {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}},  // F
        {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}},  // I
        {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}},  // L
        {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}},  // N
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}},  // P
        {{0, 2}, {1, 2}, {2, 2}, {1, 1}, {1, 0}},  // T
        {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},  // U
        {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}},  // V
        {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}},  // W
        {{0, 1}, {1, 2}, {1, 1}, {1, 0}, {2, 1}},  // X
        {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 0}},  // Y
        {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}},  // Z
    };
}

std::vector<CoverPiece> PentominoPieces() {
    std::vector<CoverPiece> pieces;
    for (const Shape& s : Pentominoes()) pieces.push_back({AllOrientations(s), 1});
    return pieces;
}

TEST(ExactCover, PentominoOrientationsAreTheKnownSixtyThree) {
    int total = 0;
    for (const CoverPiece& p : PentominoPieces()) total += static_cast<int>(p.shapes.size());
    EXPECT_EQ(total, 63);
}

// The 6 x 10 box has 2,339 tilings up to its symmetries. The X pentomino (index 9) has
// all the box's symmetries and its centre never lies on a symmetry axis, so fixing X first (as blocked
// cells) and keeping its centre in one quarter of the box counts each class of four solutions once.
TEST(ExactCover, TwelvePentominoesTileTheSixByTenBoxIn2339Ways) {
    std::vector<CoverPiece> pieces = PentominoPieces();
    const CoverPiece x = pieces[9];
    pieces.erase(pieces.begin() + 9);
    ExactCover::Options options;
    options.pruneRegions = true;
    uint64_t quarter = 0;
    for (const CoverPlacement& p : PlacementsOf({6, 10, 0}, x.shapes[0])) {
        const int centre = std::countr_zero(p.cells) + 6;  // the cell below X's top cell
        if (centre / 6 >= 5 || centre % 6 >= 3) continue;
        const CoverResult r = ExactCover({6, 10, p.cells}, pieces, options).Count(100000);
        quarter += r.solutions;
        if (r.solutions == 0) continue;
        ASSERT_EQ(r.first.size(), 11u);
        CellMask covered = p.cells;
        for (const CoverPlacement& q : r.first) {
            EXPECT_EQ(covered & q.cells, 0u);
            covered |= q.cells;
        }
        EXPECT_EQ(covered, AllCells(60));
    }
    EXPECT_EQ(quarter, 2339u);  // the full count, 9,356, is in the benchmarks
}

TEST(ExactCover, CountsEverySolutionWithoutSymmetryBreaking) {
    // The 3 x 20 box has 2 tilings up to symmetry, 8 in all.
    ExactCover::Options options;
    options.pruneRegions = true;
    EXPECT_EQ(ExactCover({3, 20, 0}, PentominoPieces(), options).Count(1000).solutions, 8u);
}

TEST(ExactCover, StopsAtTheLimitAndCountsInterchangeableCopiesOnce) {
    const Shape domino = {{0, 0}, {1, 0}};
    const Shape upright = {{0, 0}, {0, 1}};
    // Four identical dominoes in their given turn tile a 2 x 4 strip one way; four dominoes free to turn
    // tile it in 5 ways (the Fibonacci count).
    EXPECT_EQ(ExactCover({2, 4, 0}, {{{domino}, 4}}).Count(100).solutions, 1u);
    EXPECT_EQ(ExactCover({4, 2, 0}, {{{domino, upright}, 4}}).Count(100).solutions, 5u);
    const CoverResult limited = ExactCover({4, 2, 0}, {{{domino, upright}, 4}}).Count(2);
    EXPECT_EQ(limited.solutions, 2u);
    EXPECT_EQ(limited.first.size(), 4u);
    // Two distinct pieces of the same shape: swapping them is a second solution.
    EXPECT_EQ(ExactCover({2, 2, 0}, {{{domino}, 1}, {{domino}, 1}}).Count(100).solutions, 2u);
}

// The quicker search settings change the nodes, never the count or the soundness of the solution.
TEST(ExactCover, QuickScanOrdersAndLoneCellPruningKeepTheCounts) {
    const Shape single = {{0, 0}};
    const Shape domino = {{0, 0}, {1, 0}};
    const Shape ell = {{0, 0}, {0, 1}, {1, 0}};
    struct Case {
        CoverBoard board;
        std::vector<CoverPiece> pieces;
    };
    const std::vector<Case> cases = {
        {{3, 20, 0}, PentominoPieces()},
        {{4, 4, 0}, {{{domino, {{0, 0}, {0, 1}}}, 8}}},                          // 36 domino tilings
        {{5, 3, CellMask{1} << 7}, {{{single}, 2}, {{ell}, 2}, {{domino}, 2}}},  // a hole in the middle
        {{6, 2, 0}, {{{single}, 1}, {{ell}, 1}, {{domino}, 4}}},                 // lone cells matter
    };
    ExactCover::Options quick;
    quick.chooseScanOrder = true;
    quick.pruneLoneCells = true;
    for (const Case& c : cases) {
        const CoverResult plain = ExactCover(c.board, c.pieces).Count(100000);
        const CoverResult fast = ExactCover(c.board, c.pieces, quick).Count(100000);
        EXPECT_EQ(fast.solutions, plain.solutions) << c.board.columns << "x" << c.board.rows;
        CellMask covered = c.board.blocked;
        for (const CoverPlacement& p : fast.first) {
            EXPECT_EQ(covered & p.cells, 0u);
            covered |= p.cells;
        }
        if (fast.solutions > 0) {
            EXPECT_EQ(covered, AllCells(CellCount(c.board)));
        }
    }
    EXPECT_EQ(ExactCover({4, 4, 0}, cases[1].pieces).Count(1000).solutions, 36u);
}

TEST(ExactCover, BlockedCellsAndAreaMismatches) {
    const Shape domino = {{0, 0}, {1, 0}};
    const Shape single = {{0, 0}};
    // A 3 x 2 board with its middle bottom cell blocked: the domino fits only on the top row.
    const CoverBoard board{3, 2, CellMask{1} << 4};
    const CoverResult r = ExactCover(board, {{{domino}, 1}, {{single}, 3}}).Count(10);
    EXPECT_EQ(r.solutions, 2u);  // the domino at the left or right of the top row
    EXPECT_EQ(ExactCover(board, {{{domino}, 1}, {{single}, 2}}).Count(10).solutions, 0u);
    EXPECT_EQ(ExactCover(board, {{{domino}, 1}, {{single}, 4}}).Count(10).solutions, 0u);
    EXPECT_THROW(ExactCover({9, 9, 0}, {}), std::invalid_argument);
    // A shape taller than the board has no place, even where its rows would not fit one word.
    EXPECT_TRUE(PlacementsOf({16, 4, 0}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}).empty());
    EXPECT_TRUE(PlacementsOf({1, 12, 0}, domino).empty());
}

}  // namespace
}  // namespace dogbed

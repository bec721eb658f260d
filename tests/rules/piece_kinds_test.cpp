// Tests of the piece kinds: their cells, turns and extents.
#include "rules/PieceKinds.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace dogbed {
namespace {

// The cells moved so that their lowest x and y are 0, sorted: a shape in a fixed orientation.
std::vector<std::pair<int, int>> Normalized(std::vector<glm::ivec2> cells) {
    // Starting from the first cell, not from 0, finds the true minimum even when every coordinate
    // is positive; the list must not be empty. Cells (0,0) and (0,-1) have minY -1 and become
    // (0,1) and (0,0).
    int minX = cells[0].x, minY = cells[0].y;
    for (const glm::ivec2& c : cells) {
        minX = std::min(minX, c.x);
        minY = std::min(minY, c.y);
    }
    std::vector<std::pair<int, int>> out;
    for (const glm::ivec2& c : cells) out.emplace_back(c.x - minX, c.y - minY);
    // Kinds and turns may list the same cells in different orders, and vectors compare element by
    // element.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PieceKinds, EveryKindIsAConnectedSetOfDistinctCellsWithItsSize) {
    const int sizes[kPieceKindCount] = {1, 2, 3, 4, 4, 3, 4, 5, 6, 5, 6, 4, 6, 5, 5, 5, 4, 5, 6, 5, 6, 6, 6};
    for (int t = 0; t < kPieceKindCount; ++t) {
        std::span<const glm::ivec2> cells = PieceKindCells(t);
        // Stops the test on a wrong size, so cells[0] below is read only from a list with at least
        // one cell.
        ASSERT_EQ(static_cast<int>(cells.size()), sizes[t]) << "kind " << t;
        std::set<std::pair<int, int>> seen;
        for (const glm::ivec2& c : cells) seen.insert({c.x, c.y});
        EXPECT_EQ(seen.size(), cells.size()) << "kind " << t;
        std::set<std::pair<int, int>> reached = {{cells[0].x, cells[0].y}};
        // Spreads from the first cell until a pass adds nothing. One pass is not enough, as the
        // set is walked in ascending order: from (0,0), the cell (-2,0) is visited before (-1,0)
        // joins, so it waits for the second pass.
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [x, y] : seen) {
                if (reached.count({x, y})) continue;
                if (reached.count({x + 1, y}) || reached.count({x - 1, y}) || reached.count({x, y + 1}) ||
                    reached.count({x, y - 1})) {
                    reached.insert({x, y});
                    grew = true;
                }
            }
        }
        EXPECT_EQ(reached.size(), cells.size()) << "kind " << t << " is not connected";
    }
}

TEST(PieceKinds, NoTwoKindsShareAShapeInAnyTurn) {
    std::set<std::vector<std::pair<int, int>>> shapes;
    for (int t = 0; t < kPieceKindCount; ++t) {
        // Collects one kind's turns first, so that turns that look alike count once. The single
        // cell gives the same shape four times and would otherwise clash with itself. Mirror
        // images are not merged.
        std::set<std::vector<std::pair<int, int>>> own;
        for (int r = 0; r < 4; ++r) own.insert(Normalized(PieceCells(t, r)));
        for (const auto& s : own) EXPECT_TRUE(shapes.insert(s).second) << "kind " << t;
    }
}

TEST(PieceKinds, QuarterTurnIsClockwiseAndFourTurnsGiveTheStartBack) {
    // A turn takes (x, y) to (y, -x), clockwise with y up; the vec3 form leaves z alone.
    EXPECT_EQ(QuarterTurn(glm::ivec2(1, 0)), glm::ivec2(0, -1));
    EXPECT_EQ(QuarterTurn(glm::vec3(0, 1, 2)), glm::vec3(1, 0, 2));
    for (int t = 0; t < kPieceKindCount; ++t) {
        std::span<const glm::ivec2> base = PieceKindCells(t);
        EXPECT_EQ(PieceCells(t, 4), std::vector<glm::ivec2>(base.begin(), base.end()));
        EXPECT_EQ(PieceCells(t, 5), PieceCells(t, 1));
        // A negative count means no turn; it does not wrap round to three turns.
        EXPECT_EQ(PieceCells(t, -1), PieceCells(t, 0));
    }
    EXPECT_THROW(PieceKindCells(23), std::out_of_range);
    EXPECT_THROW(PieceKindCells(-1), std::out_of_range);
}

TEST(PieceKinds, ExtentsAlwaysContainTheReferencePoint) {
    const std::vector<glm::vec3> right = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}};
    // The point (0, 0) counts although no listed cell lies on it, so the left edge is 0 and not 1.
    EXPECT_EQ(LeftPos(right), 0.0f);
    EXPECT_EQ(RightPos(right), 2.0f);
    EXPECT_EQ(TopPos(right), glm::vec3(2, 1, 0));  // the first of the highest cells
    // Cell (1, 0, 0) is equally low, but a tie with the reference point goes to the point.
    EXPECT_EQ(BottomPos(right), glm::vec3(0.0f));
    const std::vector<glm::vec3> left = {{-1, -1, 0}, {-3, 0, 0}};
    EXPECT_EQ(LeftPos(left), -3.0f);
    EXPECT_EQ(RightPos(left), 0.0f);
    EXPECT_EQ(TopPos(left), glm::vec3(0.0f));
    EXPECT_EQ(BottomPos(left), glm::vec3(-1, -1, 0));
}

}  // namespace
}  // namespace dogbed

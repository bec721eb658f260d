// The checks the game makes of a level set as it loads it: the fit of each level's dogs, and bytes after
// a set's stream. Both are logged, and the level still loads.
#include <gtest/gtest.h>

#include "rules/PieceFit.h"

namespace dogbed {
namespace {

// A 2 x 2 bed, cell 1 blocked, and an L of three cells (kind 5: (0,0) (1,0) (0,1)) that covers the rest
// when its point is on cell 2 (row 1, column 0).
TEST(PieceFitTest, TheDogsMustCoverExactlyTheFreeCells) {
    const GridString bed{2, 2, {1}};
    const Block fits{5, 0.5f, -1.5f, 0};
    struct Case {
        const char* what;
        GridString grid;
        PieceSet pieces;
        std::optional<std::string> problem;
    } cases[] = {
        {"fits", bed, {fits}, std::nullopt},
        {"a bare cell", GridString{2, 2, {}}, {fits}, "cell 1 is left bare"},
        {"on a blocked cell", GridString{2, 2, {0}}, {fits}, "dog 0 lies on a blocked cell"},
        {"two dogs on one cell",
         GridString{2, 2, {}},
         {fits, Block{0, 0.5f, -0.5f, 0}},
         "dog 1 lies on another dog"},
        {"off the bed", bed, {Block{5, 1.5f, -1.5f, 0}}, "dog 0 reaches off the bed"},
        {"between cells", bed, {Block{5, 0.75f, -1.5f, 0}}, "dog 0 has its point off the cell centres"},
        {"no such kind", bed, {Block{99, 0.5f, -1.5f, 0}}, "dog 0 is of no known kind"},
        {"a missing dog", bed, {std::nullopt}, "dog 0 is missing"},
        {"no dogs", bed, {}, "cell 0 is left bare"},
    };
    for (const Case& c : cases) EXPECT_EQ(FitProblem(c.grid, c.pieces), c.problem) << c.what;
}

}  // namespace
}  // namespace dogbed

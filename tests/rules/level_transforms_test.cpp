// Tests of the level editor's copies: cell labels, grid string mirror and quarter turn, the piece
// arithmetic and the mirror tables it relies on.
#include "rules/LevelTransforms.h"

#include <set>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

TEST(LevelTransforms, GridStringsMirrorAndTurnOnTheSetsBoard) {
    struct Case {
        int32_t set;
        const char *grid, *mirror, *turn;
    };
    for (const Case& c :
         {Case{1, "5,5,0,7,13", "5,5,4,7,11", "5,5,4,13,17"}, Case{0, "4,4,1,4", "4,4,2,7", "4,4,7,2"},
          Case{2, "6,6,0,8", "6,6,5,9", "6,6,5,16"}, Case{1, "5,5", "5,5", "5,5"},
          // A cell off the board maps through the label (0, 0, 0).
          Case{1, "5,5,25", "5,5,12", "5,5,12"}, Case{0, "4,4,-3", "4,4,-1", "4,4,-1"}}) {
        EXPECT_EQ(MirrorGridString(c.set, c.grid), c.mirror) << c.grid;
        EXPECT_EQ(QuarterTurnGridString(c.set, c.grid), c.turn) << c.grid;
    }
    for (const char* bad : {"5", "5,5,x", "5,,1", "", "5,5,99999999999"})
        EXPECT_THROW(MirrorGridString(1, bad), std::invalid_argument) << bad;
}

TEST(LevelTransforms, CellLabelsAndCellsConvertBothWays) {
    EXPECT_EQ(CellLabel(2, 14), glm::vec3(-1, 1, 0));
    EXPECT_EQ(CellOfLabel(2, {-1, 1, 0}), 14);
    EXPECT_EQ(CellOfLabel(0, glm::vec3(0.0f)), -1);
    EXPECT_EQ(CellOfLabel(2, glm::vec3(0.0f)), -1);
    EXPECT_EQ(CellOfLabel(1, glm::vec3(0.0f)), 12);
    EXPECT_EQ(CellLabel(1, 25), glm::vec3(0.0f));
    EXPECT_EQ(CellLabel(3, 0), glm::vec3(0.0f));
    EXPECT_EQ(CellOfLabel(3, {-2, 2, 0}), -1);
    for (int32_t set = 0; set < 3; ++set) {
        const int32_t n = SetBoardSide(set);
        EXPECT_EQ(n, set + 4);
        for (int32_t cell = 0; cell < n * n; ++cell) EXPECT_EQ(CellOfLabel(set, CellLabel(set, cell)), cell);
    }
}

TEST(LevelTransforms, PiecesMirrorToTheirPartnerTurns) {
    struct Case {
        Block before;
        int32_t type, rotation;
    };
    for (const Case& c : {Case{{6, 0.5f, -0.5f, 1}, 16, 1}, Case{{5, 0.5f, -0.5f, 0}, 5, 3},
                          Case{{19, 1.5f, -0.5f, 2}, 19, 2}, Case{{3, 0.5f, -0.5f, 2}, 3, 2},
                          Case{{16, 0.5f, -0.5f, 3}, 6, 3}, Case{{11, 0.5f, -1.5f, 0}, 11, 2}}) {
        const Block after = MirroredBlock(c.before, 5.0f);
        EXPECT_EQ(after.type, c.type) << c.before.type;
        EXPECT_EQ(after.rotation, c.rotation) << c.before.type;
        EXPECT_EQ(after.yPos, c.before.yPos);
    }
    // A 1 x 3 dog over columns 0 to 2 of a 5-wide grid (L = 0, R = 2) lands on columns 2 to 4.
    EXPECT_EQ(MirroredBlock({2, 0.5f, -0.5f, 0}, 0.0f, 2.0f, 5.0f).xPos, 2.5f);
    EXPECT_EQ(MirroredBlock({2, 0.5f, -0.5f, 0}, 5.0f).xPos, 2.5f);
    // A turn outside 0 to 3 is mirrored as the game shows it.
    EXPECT_EQ(MirroredBlock({5, 0.5f, -0.5f, 4}, 5.0f), MirroredBlock({5, 0.5f, -0.5f, 0}, 5.0f));
    for (int t = 0; t < kPieceKindCount; ++t) {
        if (MirrorPartner(t) > 0) {
            EXPECT_EQ(MirrorPartner(MirrorPartner(t)), t);
        }
    }
}

TEST(LevelTransforms, PiecesTurnAboutTheGridCentre) {
    // On a 5 x 5 grid from (-2.5, 2.5): the reference point (-2, 2) of cell 0 turns to (2, 2) of cell 4.
    EXPECT_EQ(QuarterTurnedBlock({7, 0.5f, -0.5f, 3}, {-2.5f, 2.5f, 0.0f}), (Block{7, 4.5f, -0.5f, 0}));
    EXPECT_EQ(QuarterTurnedBlock({7, 0.5f, -0.5f, 1}, {-2.5f, 2.5f, 0.0f}).rotation, 2);
}

using CellSet = std::set<std::pair<float, float>>;

CellSet CellsOf(const Block& b) {
    CellSet cells;
    for (const glm::vec3& o : PieceCellOffsets(b.type, b.rotation))
        cells.insert({b.xPos + o.x, b.yPos + o.y});
    return cells;
}

// The tables only make correct levels if each kind has the symmetry they assume: every kind in every
// turn, mirrored and turned, must land exactly on the reflected or turned cells.
TEST(LevelTransforms, EveryKindLandsOnItsMirroredAndTurnedCells) {
    const float width = 12.0f;
    const glm::vec3 origin(-6.0f, 6.0f, 0.0f);
    for (int t = 0; t < kPieceKindCount; ++t) {
        for (int r = 0; r < 4; ++r) {
            const Block piece{t, 5.5f, -4.5f, r};
            CellSet reflected, turned;
            for (const auto& [x, y] : CellsOf(piece)) {
                reflected.insert({width - x, y});
                // Turned about the grid centre, measured from the corner again.
                const float wx = origin.x + x, wy = origin.y + y;
                turned.insert({wy - origin.x, -wx - origin.y});
            }
            EXPECT_EQ(CellsOf(MirroredBlock(piece, width)), reflected) << "kind " << t << " rotation " << r;
            EXPECT_EQ(CellsOf(QuarterTurnedBlock(piece, origin)), turned)
                << "kind " << t << " rotation " << r;
        }
    }
}

}  // namespace
}  // namespace dogbed

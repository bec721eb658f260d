// The bed's cells as a value: layout, the nearest and exact searches, all-or-nothing claims, turn fits and
// the full bed, driven directly without a scene.
#include <gtest/gtest.h>

#include <vector>

#include "rules/BedCells.h"

namespace dogbed {
namespace {

const glm::vec3 kStep(1.0f, -1.0f, 0.0f);
constexpr float kReach = 0.7f;
constexpr int32_t kDog = 3;
constexpr int32_t kOtherDog = 5;

BedCells Bed(GridString grid, std::vector<int32_t> takenByOther = {}) {
    BedCells bed(grid, kStep);
    for (int32_t cell : takenByOther) bed.Take(cell, kOtherDog);
    return bed;
}

std::vector<int32_t> Holders(const BedCells& bed) {
    std::vector<int32_t> holders;
    for (int32_t i = 0; i < bed.count(); ++i) holders.push_back(bed.HolderOf(i));
    return holders;
}

TEST(BedCells, CellsAreLaidOutRowByRowCentredOnTheWorldOrigin) {
    const BedCells bed = Bed({4, 6, {5, 5, 24, -1}});
    EXPECT_EQ(bed.count(), 24);
    EXPECT_EQ(bed.origin(), glm::vec3(-2, 3, 0));
    EXPECT_EQ(bed.Centre(0), glm::vec3(-1.5f, 2.5f, 0));
    EXPECT_EQ(bed.Centre(23), glm::vec3(1.5f, -2.5f, 0));
    EXPECT_EQ(bed.Centre(24), glm::vec3(0.0f));
    EXPECT_EQ(bed.Bottom(), -3.0f);
    // Listed twice, it blocks once; indices off the bed block nothing.
    EXPECT_EQ(bed.HolderOf(5), BedCells::kBlocked);
    EXPECT_EQ(bed.OccupiedCount(), 1);
    EXPECT_EQ(bed.HolderOf(-1), BedCells::kBlocked);
    EXPECT_EQ(bed.HolderOf(24), BedCells::kBlocked);
}

// A 5 x 2 bed: row 0 at y 0.5, row 1 at y -0.5, columns at x -2 to 2; cell 2 lies at (0, 0.5) and cell 7
// right below it at (0, -0.5).
TEST(BedCells, TheNearestFreeCellIsTheLastRunningMinimumThatWasFreeAndWithinReach) {
    struct Case {
        const char* what;
        glm::vec3 point;
        std::vector<int32_t> taken;
        int32_t expected;
    };
    for (const Case& c : {
             Case{"near a free cell", {0.1f, 0.5f, 0.0f}, {}, 2},
             Case{"out of reach of every cell", {0.0f, 1.25f, 0.0f}, {}, -1},
             Case{"far from the bed", {40.0f, 0.0f, 0.0f}, {}, -1},
             Case{"a nearer taken cell later in index order", {0.0f, -0.05f, 0.0f}, {7}, 2},
             Case{
                 "a nearer taken cell earlier in index order hides a free one", {0.0f, 0.05f, 0.0f}, {2}, -1},
             Case{"halfway between two free cells: the lower index", {0.5f, 0.5f, 0.0f}, {}, 2},
             Case{"the distance counts depth too", {0.0f, 0.5f, 0.8f}, {}, -1},
         }) {
        BedCells bed = Bed({5, 2, {}}, c.taken);
        const std::vector<int32_t> before = Holders(bed);
        EXPECT_EQ(bed.NearestFree(c.point, kReach), c.expected) << c.what;
        EXPECT_EQ(Holders(bed), before) << c.what << ": a search claims nothing";
    }
}

TEST(BedCells, AnExactCellMustBeHitWithinAHundredThousandthAndBeFree) {
    BedCells bed = Bed({4, 4, {5}}, {9});
    const glm::vec3 centre = bed.Centre(6);
    EXPECT_EQ(bed.ExactFree(centre), 6);
    EXPECT_EQ(bed.ExactFree(centre + glm::vec3(1e-6f, 0, 0)), 6);
    EXPECT_EQ(bed.ExactFree(centre + glm::vec3(2e-5f, 0, 0)), -1);
    EXPECT_EQ(bed.ExactFree(bed.Centre(5)), -1);  // blocked
    EXPECT_EQ(bed.ExactFree(bed.Centre(9)), -1);  // taken
}

// The dogs below are an L of three cells, its anchor at the corner: (0, 0) (1, 0) (0, 1), y up.
const std::vector<glm::vec3> kCorner{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

TEST(BedCells, ADogFitsWithItsAnchorNearAFreeCellAndEveryOtherCellExactlyOnOne) {
    // A 4 x 4 bed: cell 5 is at (-0.5, 0.5); one column right is cell 6, one row up cell 1.
    struct Case {
        const char* what;
        glm::vec3 anchorAt;
        std::vector<int32_t> blocked, taken;
        std::vector<glm::vec3> offsets;
        std::vector<int32_t> expected;
    };
    const glm::vec3 cell5(-0.5f, 0.5f, 0.0f);
    for (const Case& c : {
             Case{"all cells free", cell5, {}, {}, kCorner, {5, 6, 1}},
             Case{"dropped a little off: it snaps",
                  cell5 + glm::vec3(0.3f, -0.2f, 0),
                  {},
                  {},
                  kCorner,
                  {5, 6, 1}},
             Case{"one cell blocked", cell5, {6}, {}, kCorner, {}},
             Case{"one cell under another dog", cell5, {}, {1}, kCorner, {}},
             Case{"one cell off the bed", {1.5f, 0.5f, 0.0f}, {}, {}, kCorner, {}},
             Case{"the anchor out of reach", cell5 + glm::vec3(0.0f, 0.0f, 0.9f), {}, {}, kCorner, {}},
             Case{"a dog of no cells", cell5, {}, {}, {}, {}},
             Case{"two cells on one cell", cell5, {}, {}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {}},
         }) {
        BedCells bed = Bed({4, 4, c.blocked}, c.taken);
        const std::vector<int32_t> before = Holders(bed);
        const glm::vec3 position = c.anchorAt - (c.offsets.empty() ? glm::vec3(0.0f) : c.offsets[0]);
        EXPECT_EQ(bed.Fit(position, c.offsets, kReach), c.expected) << c.what;
        EXPECT_EQ(Holders(bed), before) << c.what << ": a fit claims nothing";
    }
    // Lying exactly where it is, with no search for the anchor.
    const BedCells bed = Bed({4, 4, {}});
    EXPECT_EQ(bed.FitInPlace(cell5, kCorner), (std::vector<int32_t>{5, 6, 1}));
    EXPECT_TRUE(bed.FitInPlace(cell5 + glm::vec3(0.3f, 0.0f, 0.0f), kCorner).empty());
}

TEST(BedCells, AClaimTakesEveryCellOrNone) {
    struct Case {
        const char* what;
        std::vector<int32_t> cells;
        bool taken;
    };
    for (const Case& c : {
             Case{"all free", {4, 5, 9}, true},
             Case{"one blocked", {4, 5, 0}, false},
             Case{"one under another dog", {4, 5, 15}, false},
             Case{"one off the bed", {4, 5, 16}, false},
             Case{"one below the first cell", {4, -1}, false},
             Case{"one listed twice", {4, 5, 4}, false},
         }) {
        BedCells bed = Bed({4, 4, {0}}, {15});
        std::vector<int32_t> expected = Holders(bed);
        if (c.taken) {
            for (int32_t cell : c.cells) expected[static_cast<size_t>(cell)] = kDog;
        }
        EXPECT_EQ(bed.Claim(c.cells, kDog), c.taken) << c.what;
        EXPECT_EQ(Holders(bed), expected) << c.what;
    }
}

TEST(BedCells, TakingACellLeavesBlockedCellsAndOtherDogsAloneAndABlockedCellNeverOpens) {
    BedCells bed = Bed({4, 4, {0}}, {15});
    bed.Take(0, kDog);
    bed.Take(15, kDog);
    bed.Take(3, kDog);
    EXPECT_EQ(bed.HolderOf(0), BedCells::kBlocked);
    EXPECT_EQ(bed.HolderOf(15), kOtherDog);
    EXPECT_EQ(bed.HolderOf(3), kDog);
    bed.Free(0);  // a blocked cell never opens
    bed.Free(3);
    bed.Free(15);
    EXPECT_EQ(Holders(bed), Holders(Bed({4, 4, {0}})));
}

TEST(BedCells, ATurnFitsOverFreeCellsAndTheDogsOwn) {
    // A dog of two cells lying flat in a 3 x 3 bed on cells 3 and 4 (the middle row's first two), turning
    // about its anchor: the turned dog covers cell 3 and cell 6 below it.
    const std::vector<glm::vec3> flat{{0, 0, 0}, {1, 0, 0}};
    struct Case {
        const char* what;
        std::vector<int32_t> blocked, taken;
        glm::vec3 position;
        bool fits;
    };
    const glm::vec3 cell3(-1.0f, 0.0f, 0.0f);
    for (const Case& c : {
             Case{"the cell below free", {}, {}, cell3, true},
             Case{"the cell below under another dog", {}, {6}, cell3, false},
             Case{"the cell below blocked", {6}, {}, cell3, false},
             Case{"off the bed at the bottom", {}, {}, {-1.0f, -1.0f, 0.0f}, false},
             Case{"the rest of the bed full", {}, {0, 1, 2, 5, 7, 8}, cell3, true},
         }) {
        BedCells bed = Bed({3, 3, c.blocked}, c.taken);
        ASSERT_TRUE(bed.Claim(bed.FitInPlace(c.position, flat), kDog)) << c.what;
        const std::vector<int32_t> before = Holders(bed);
        EXPECT_EQ(bed.TurnFits(kDog, c.position, flat, glm::vec3(0.0f)), c.fits) << c.what;
        EXPECT_EQ(Holders(bed), before) << c.what << ": a turn fit claims nothing";
    }
    // A square turned about its middle keeps its own cells, in a bed with no other cell free.
    const std::vector<glm::vec3> square{{0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {1, -1, 0}};
    BedCells full = Bed({2, 2, {}});
    ASSERT_TRUE(full.Claim(full.FitInPlace(full.Centre(0), square), kDog));
    EXPECT_TRUE(full.TurnFits(kDog, full.Centre(0), square, {0.5f, -0.5f, 0.0f}));
    EXPECT_FALSE(full.TurnFits(kOtherDog, full.Centre(0), square, {0.5f, -0.5f, 0.0f}));
}

TEST(BedCells, TheBedIsFullWhenBlockedAndTakenCellsCoverIt) {
    BedCells bed = Bed({4, 4, {0, 15}});
    for (int32_t cell = 1; cell < 14; ++cell) bed.Take(cell, cell);
    EXPECT_EQ(bed.OccupiedCount(), 15);
    EXPECT_FALSE(bed.IsFull());
    bed.Take(14, BedCells::kUnnamedDog);
    EXPECT_TRUE(bed.IsFull());
    EXPECT_EQ(bed.Occupancy(), std::vector<bool>(16, true));
    bed.Free(7);
    EXPECT_FALSE(bed.IsFull());
    EXPECT_FALSE(bed.Occupancy()[7]);
}

}  // namespace
}  // namespace dogbed

// Tests of the quick level search against the general exact cover search, on shipped and random levels.
#include "rules/LevelSearch.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "codec/ObjectStream.h"
#include "editor/LevelFolder.h"
#include "rules/Generator.h"
#include "rules/LevelCheck.h"
#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(DOGBED_SOURCE_DIR) / "assets" / "levels";

std::vector<Level> ShippedSet(int32_t set) {
    std::vector<std::string> problems;
    std::vector<Level> levels = ReadLevelSet(kShipped, set, problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
    return levels;
}

// Each record's shape and cells, as a multiset: two solutions are the same exactly when these are,
// since records of one shape are interchangeable.
std::multiset<std::pair<uint64_t, CellMask>> PlacedShapes(const Level& level,
                                                          const std::vector<CellMask>& cells) {
    std::multiset<std::pair<uint64_t, CellMask>> out;
    for (size_t i = 0; i < level.pieces.size(); ++i)
        out.insert({ShapeKey(level.pieces[i].type, level.pieces[i].rotation), cells[i]});
    return out;
}

// What the first solution must be: each record on cells of its own shape, together covering every
// free cell once.
void ExpectSoundSolution(const Level& level, const std::vector<Block>& solution) {
    ASSERT_EQ(solution.size(), level.pieces.size());
    CellMask covered = BlockedMask(level.grid);
    for (size_t i = 0; i < solution.size(); ++i) {
        EXPECT_EQ(solution[i].type, level.pieces[i].type);
        EXPECT_EQ(solution[i].rotation, level.pieces[i].rotation);
        const Result<CellMask> cells = CellsOfBlock(solution[i], level.grid);
        ASSERT_TRUE(cells);
        EXPECT_EQ(covered & *cells, 0u) << DrawSolution(level.grid, solution);
        covered |= *cells;
    }
    EXPECT_EQ(covered, AllCells(level.grid.cellCount())) << DrawSolution(level.grid, solution);
}

TEST(LevelSearch, ShippedLevelsHaveTheirOwnRecordsAsTheOneSolution) {
    for (int32_t set = 0; set < 3; ++set) {
        const std::vector<Level> levels = ShippedSet(set);
        ASSERT_EQ(levels.size(), 300u);
        for (size_t i = 0; i < levels.size(); ++i) {
            const Level& level = levels[i];
            LevelSearch search;
            ASSERT_TRUE(search.Load(level));
            ASSERT_EQ(search.Count(2), 1u) << "set " << set << " level " << i + 1;
            std::vector<CellMask> own;
            for (const Block& b : level.pieces) own.push_back(*CellsOfBlock(b, level.grid));
            EXPECT_EQ(PlacedShapes(level, search.FirstSolution()), PlacedShapes(level, own))
                << "set " << set << " level " << i + 1;
        }
    }
}

// Random boards of one size (some cells blocked) tiled lowest empty cell first by random pieces; a cell
// no piece fits is blocked instead. Every piece that fits is as likely as any other, so small pieces are
// common and many of these levels have several solutions.
class RandomTilings {
  public:
    RandomTilings(int32_t columns, int32_t rows) : columns_(columns), rows_(rows), byFirstCell_(64) {
        for (int32_t type = 0; type < kPieceKindCount; ++type) {
            for (int32_t rotation = 0; rotation < 4; ++rotation) {
                for (const CoverPlacement& p : PlacementsOf({columns, rows, 0}, PieceCells(type, rotation))) {
                    byFirstCell_[static_cast<size_t>(std::countr_zero(p.cells))].push_back(
                        {type, rotation, p.cells, ShapeKey(type, rotation)});
                }
            }
        }
    }

    // The pieces are of `kinds` kinds drawn at random, or of every kind; `distinct` allows no two pieces
    // of one shape and takes the smallest new shape that fits, which makes for many shapes.
    Level Next(LevelRandom& random, int32_t kinds, bool distinct) const {
        uint32_t allowed = kinds >= kPieceKindCount ? (1u << kPieceKindCount) - 1 : 0;
        for (int32_t k = 0; k < kinds && kinds < kPieceKindCount; ++k)
            allowed |= 1u << random.Below(kPieceKindCount);
        Level level{{columns_, rows_, {}}, {}};
        const int32_t cells = columns_ * rows_;
        CellMask filled = 0;
        for (int32_t c = 0; c < cells; ++c) {
            if (random.Below(8) == 0) filled |= CellMask{1} << c;
        }
        std::set<uint64_t> shapes;
        while (filled != AllCells(cells)) {
            const int first = std::countr_zero(~filled);
            std::vector<const Choice*> fitting;
            for (const Choice& c : byFirstCell_[static_cast<size_t>(first)]) {
                if (!((allowed >> c.type) & 1) || (c.cells & filled) != 0) continue;
                if (distinct && shapes.count(c.shape)) continue;
                if (distinct && !fitting.empty()) {
                    const int size = std::popcount(c.cells), smallest = std::popcount(fitting[0]->cells);
                    if (size > smallest) continue;
                    if (size < smallest) fitting.clear();
                }
                fitting.push_back(&c);
            }
            if (fitting.empty()) {
                filled |= CellMask{1} << first;
                continue;
            }
            const Choice& chosen = *fitting[random.Below(static_cast<uint32_t>(fitting.size()))];
            level.pieces.push_back(BlockCovering(chosen.type, chosen.rotation, chosen.cells, columns_));
            shapes.insert(chosen.shape);
            filled |= chosen.cells;
        }
        CellMask covered = 0;
        for (const Block& b : level.pieces) covered |= *CellsOfBlock(b, level.grid);
        for (int32_t c = 0; c < cells; ++c) {
            if (!((covered >> c) & 1)) level.grid.blocked.push_back(c);
        }
        return level;
    }

  private:
    struct Choice {
        int32_t type;
        int32_t rotation;
        CellMask cells;
        uint64_t shape;
    };
    int32_t columns_, rows_;
    std::vector<std::vector<Choice>> byFirstCell_;
};

// The quick search and the general one agree on the count (to the limit) of every level, whatever
// the board's shape, and the first solution is a sound one. Levels beyond the quick search's tables
// (more than 16 shapes) go to the general search.
TEST(LevelSearch, CountsAgreeWithTheGeneralSearchOnRandomLevels) {
    struct Size {
        int32_t columns, rows, kinds;
        int rounds = 40;
        bool distinct = false;
    };
    const std::vector<Size> sizes = {
        {4, 4, 3},
        {5, 5, 4},
        {6, 6, 6},
        {6, 6, 23},
        {3, 7, 4},
        {7, 3, 4},
        {8, 4, 5},
        {2, 9, 3},
        {7, 7, 23},
        {8, 8, 3},
        {16, 4, 4},
        {1, 12, 2},
        {8, 8, kPieceKindCount, 3, true},  // more shapes than the quick search holds
    };
    constexpr uint64_t kLimit = 60;
    // The general search with its own quicker settings (tested against its plain one) keeps this short.
    ExactCover::Options general;
    general.chooseScanOrder = true;
    general.pruneLoneCells = true;
    LevelRandom random(7);
    std::map<uint64_t, int> byCount;
    int beyondTables = 0;
    auto check = [&](const Level& level) {
        const uint64_t expected = CoverOfLevel(level, general).cover.Count(kLimit).solutions;
        const LevelSolutions quick = SolveLevel(level, kLimit);
        EXPECT_EQ(CountSolutions(level, kLimit), expected);
        ASSERT_EQ(quick.count, expected) << FormatGridString(level.grid) << "\n"
                                         << DrawSolution(level.grid, level.pieces);
        if (expected > 0) ExpectSoundSolution(level, quick.first);
        ++byCount[std::min<uint64_t>(expected, 3)];
        if (!LevelSearch().Load(level)) ++beyondTables;
    };
    for (const Size& size : sizes) {
        const RandomTilings tilings(size.columns, size.rows);
        for (int round = 0; round < size.rounds; ++round) {
            Level level = tilings.Next(random, size.kinds, size.distinct);
            for (int tries = 0; size.distinct && LevelSearch().Load(level) && tries < 100; ++tries)
                level = tilings.Next(random, size.kinds, size.distinct);
            check(level);
            // Another turn for one piece keeps the area but often leaves no solution.
            if (round % 2 == 0 && !level.pieces.empty()) {
                ++level.pieces[0].rotation;
                check(level);
            }
        }
    }
    // The random levels reach every kind of outcome the check must tell apart.
    EXPECT_GT(byCount[0], 20);
    EXPECT_GT(byCount[1], 20);
    EXPECT_GT(byCount[2], 5);
    EXPECT_GT(byCount[3], 20);
    EXPECT_GT(beyondTables, 0);
}

TEST(LevelSearch, LevelsWithoutSolutionsAndEdgeCases) {
    const Block bar{4, 0.5f, -0.5f, 0};  // 1 x 4, cells 0 to 3 of a board 4 wide
    const Block single{0, 0.5f, -0.5f, 0};
    struct Case {
        const char* grid;
        std::vector<Block> pieces;
        uint64_t solutions;
    };
    const std::vector<Case> cases = {
        {"4,2", {bar, bar}, 1},
        {"4,2", {bar}, 0},                 // cells left over
        {"3,3,0,1,2,3,4,5", {bar}, 0},     // the bar is longer than the board
        {"2,2,0,1,2,3", {}, 1},            // nothing to place, nowhere to place it
        {"2,2,0,3", {single, single}, 1},  // lone cells filled by single cells
        {"4,4", {bar, bar, bar, bar}, 1},
        {"8,8", std::vector<Block>(64, single), 1},  // every cell of a 64-bit board
    };
    for (const Case& c : cases) {
        const Level level{ParseGridString(c.grid).value(), c.pieces};
        LevelSearch search;
        ASSERT_TRUE(search.Load(level)) << c.grid;
        EXPECT_EQ(search.Count(10), c.solutions) << c.grid;
        EXPECT_EQ(search.Count(0), 0u);
        EXPECT_EQ(CoverOfLevel(level).cover.Count(10).solutions, c.solutions) << c.grid;
    }
    // One row of 64 cells, where no cell has one above or below it.
    const Level row{{64, 1, {}}, std::vector<Block>(16, bar)};
    ExactCover::Options quick;
    quick.pruneLoneCells = true;
    EXPECT_EQ(CountSolutions(row, 10), 1u);
    EXPECT_EQ(CoverOfLevel(row, quick).cover.Count(10).solutions, 1u);
    LevelSearch search;
    EXPECT_FALSE(search.Load({{8, 8, {}}, std::vector<Block>(65, single)}));  // more records than it holds
    EXPECT_THROW(search.Load({{9, 9, {}}, {single}}), std::invalid_argument);
    EXPECT_THROW(search.Load({{4, 4, {}}, {{23, 0.5f, -0.5f, 0}}}), std::out_of_range);
}

}  // namespace
}  // namespace dogbed

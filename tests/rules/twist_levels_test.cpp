// Tests of the Twist set's level tools: the search with free turns, the start turns and the set's check.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "editor/LevelFolder.h"
#include "levelkit/LevelKit.h"
#include "rules/Generator.h"
#include "rules/LevelCheck.h"
#include "rules/PieceKinds.h"
#include "rules/TwistTurns.h"

namespace dogbed {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(DOGBED_SOURCE_DIR) / "assets" / "levels";

Block At(int32_t type, int32_t rotation, int32_t row, int32_t column) {
    return {type, static_cast<float>(column) + 0.5f, -(static_cast<float>(row) + 0.5f), rotation};
}

// Built by a call: GCC 12 takes a braced board inside a table of cases for one left uninitialised.
GridString Board(int32_t columns, int32_t rows, std::vector<int32_t> blocked) {
    return {columns, rows, std::move(blocked)};
}

constexpr int32_t kDomino = 1, kTromino = 2, kSquare = 3, kBar = 4, kCorner = 5;

// Every cover of the free cells, each dog in any turn, found the slow way: each record in turn tries
// every place of every turn, and covers that differ only by which of two same-kind dogs lies where are
// one cover.
uint64_t CountByBruteForce(const Level& level) {
    const CoverBoard board = CoverBoardOf(level.grid);
    const CellMask full = AllCells(CellCount(board)) & ~board.blocked;
    std::set<std::multiset<std::pair<int32_t, CellMask>>> covers;
    std::multiset<std::pair<int32_t, CellMask>> laid;
    std::function<void(size_t, CellMask)> lay = [&](size_t i, CellMask filled) {
        if (i == level.pieces.size()) {
            if (filled == full) covers.insert(laid);
            return;
        }
        const int32_t type = level.pieces[i].type;
        std::set<CellMask> tried;
        for (int32_t r = 0; r < 4; ++r) {
            for (const CoverPlacement& p : PlacementsOf(board, PieceCells(type, r))) {
                if ((p.cells & filled) != 0 || !tried.insert(p.cells).second) continue;
                const auto at = laid.insert({type, p.cells});
                lay(i + 1, filled | p.cells);
                laid.erase(at);
            }
        }
    };
    lay(0, 0);
    return covers.size();
}

// Small boards where letting the dogs turn changes the count, and some where it does not.
TEST(FreeTurnSearch, CountsAgainstTheFixedTurnSearch) {
    struct Case {
        const char* what;
        GridString grid;
        std::vector<Block> pieces;
        uint64_t fixed, free;
    };
    const Case cases[] = {
        {"two dominoes on 2 x 2: both flat, or both upright",
         Board(2, 2, {}),
         {At(kDomino, 0, 0, 0), At(kDomino, 0, 1, 0)},
         1,
         2},
        {"a bar and two squares under a blocked row: the bar cannot stand",
         Board(4, 4, {0, 1, 2, 3}),
         {At(kBar, 0, 1, 0), At(kSquare, 0, 2, 0), At(kSquare, 0, 2, 2)},
         2,
         2},
        {"two corners on 3 x 2: only as they lie, or also both turned a half turn",
         Board(3, 2, {}),
         {At(kCorner, 0, 1, 0), At(kCorner, 2, 0, 2)},
         1,
         2},
        {"three bars of three on 3 x 3: all flat or all upright",
         Board(3, 3, {}),
         {At(kTromino, 0, 0, 0), At(kTromino, 0, 1, 0), At(kTromino, 0, 2, 0)},
         1,
         2},
        {"a single cell fills a blocked board's last cell in any turn",
         Board(2, 1, {0}),
         {At(0, 0, 0, 1)},
         1,
         1},
    };
    for (const Case& c : cases) {
        const Level level{c.grid, c.pieces};
        EXPECT_EQ(CountSolutions(level, 100), c.fixed) << c.what;
        EXPECT_EQ(CountSolutions(level, 100, Turns::kFree), c.free) << c.what;
        EXPECT_EQ(CountByBruteForce(level), c.free) << c.what;
        const LevelSolutions solved = SolveLevel(level, 100, Turns::kFree);
        EXPECT_EQ(solved.count, c.free) << c.what;
        // The solution found is records that cover the board, each in the turn it lies in.
        EXPECT_TRUE(CoverProblems({level.grid, solved.first}).empty()) << c.what;
    }
}

// Random tilings of the Twist set's boards, counted by the search and the slow way.
TEST(FreeTurnSearch, AgreesWithBruteForceOnRandomTilings) {
    LevelRandom random(7);
    GenerationReport report;
    int compared = 0, differing = 0;
    for (int tries = 0; compared < 40 && tries < 2000; ++tries) {
        Level level;
        if (!RandomLevel(kTwistSet, random, level, report) || level.grid.columns != 4) continue;
        ++compared;
        const uint64_t free = CountSolutions(level, 1000, Turns::kFree);
        EXPECT_EQ(free, CountByBruteForce(level)) << DrawSolution(level.grid, level.pieces);
        differing += free != CountSolutions(level, 1000);
    }
    EXPECT_EQ(compared, 40);
    EXPECT_GT(differing, 0);
}

TEST(TwistStartTurns, EveryDogStartsUnsolvedUnlessItLooksAlikeInEveryTurn) {
    std::vector<std::string> problems;
    const std::vector<Level> levels = ReadLevelSet(kShipped, kTwistSet, problems);
    ASSERT_EQ(levels.size(), 300u);
    int turned = 0;
    for (const Level& level : levels) {
        const std::vector<Block> tray = StartingTray(level.grid, level.pieces);
        std::vector<Block> reversed(level.pieces.rbegin(), level.pieces.rend());
        const std::vector<Block> trayOfReversed = StartingTray(level.grid, reversed);
        for (size_t i = 0; i < tray.size(); ++i) {
            const Block& b = level.pieces[i];
            bool symmetric = true;
            for (int32_t r = 1; r < 4; ++r) symmetric &= ShapeKey(b.type, r) == ShapeKey(b.type, 0);
            EXPECT_EQ(ShapeKey(b.type, tray[i].rotation) == ShapeKey(b.type, b.rotation), symmetric);
            EXPECT_EQ(tray[i].xPos, b.xPos);
            // The same level starts the same way whatever the order of its records.
            EXPECT_EQ(trayOfReversed[tray.size() - 1 - i], tray[i]);
            turned += !symmetric;
        }
    }
    EXPECT_GT(turned, 1000);
}

// The shipped sets pass CheckLevelFolder (levels_test); here the Twist check is seen to use free turns.
TEST(TwistCheck, HardLevelsThatTurningSpoilsFailIt) {
    std::vector<std::string> problems;
    const std::vector<Level> hard = ReadLevelSet(kShipped, 2, problems);
    ASSERT_EQ(hard.size(), 300u);
    const Level& spoiled = hard[4];  // unique as the dogs lie, three covers when they turn
    ASSERT_EQ(CountSolutions(spoiled, 10), 1u);
    EXPECT_EQ(CountSolutions(spoiled, 10, Turns::kFree), 3u);
    EXPECT_TRUE(LevelProblems(2, spoiled).empty());
    const std::vector<std::string> twist = LevelProblems(kTwistSet, spoiled);
    EXPECT_NE(std::find(twist.begin(), twist.end(), "it has more than one solution when the dogs may turn"),
              twist.end());
    EXPECT_EQ(LevelProblems(kTwistSet, {{7, 7, {}}, {}}).front(),
              "the board is 7 x 7, not 4 x 4, 5 x 5 or 6 x 6");
}

TEST(TwistCheck, LevelkitSolvesWithTurns) {
    std::istringstream in;
    std::ostringstream out, err;
    levelkit::Streams io{in, out, err};
    const std::string grids = (kShipped / "dataGrids2.txt").string(),
                      blocks = (kShipped / "dataBlocks2.txt").string();
    EXPECT_EQ(levelkit::Run(std::vector<std::string>{"solve", grids, blocks, "5", "--turns"}, io),
              levelkit::kOk);
    EXPECT_NE(out.str().find("solutions with free turns: 3\n"), std::string::npos) << out.str();
    out.str("");
    EXPECT_EQ(levelkit::Run(std::vector<std::string>{"solve", grids, blocks, "5"}, io), levelkit::kOk);
    EXPECT_NE(out.str().find("solutions: 1\n"), std::string::npos) << out.str();
    EXPECT_EQ(
        levelkit::Run(std::vector<std::string>{"generate", "--set", "X", "--seed", "1", "--out", "x"}, io),
        levelkit::kUsage);
}

}  // namespace
}  // namespace dogbed

// Tests of the level tools: records to cells, solution counts, grading, symmetry, tray fit, checks.
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "codec/ObjectStream.h"
#include "editor/LevelFolder.h"
#include "levelkit/LevelKit.h"
#include "rules/Generator.h"
#include "rules/LevelCheck.h"
#include "rules/LevelTransforms.h"
#include "rules/PieceKinds.h"
#include "rules/TrayFit.h"
#include "storage/TempFolder.h"

namespace dogbed {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(DOGBED_SOURCE_DIR) / "assets" / "levels";

// A record for the piece of `type` turned `rotation` times whose offset (0, 0) lies on cell (row, column).
Block At(int32_t type, int32_t rotation, int32_t row, int32_t column) {
    return {type, static_cast<float>(column) + 0.5f, -(static_cast<float>(row) + 0.5f), rotation};
}

constexpr int32_t kSquare = 3, kBar = 4, kDomino = 1, kLongBar = 14;

// 4 x 4 with the top row blocked: a bar and two squares fill rows 1 to 3 with the bar on row 1 or 3.
Level TwoSolutionLevel() {
    return {{4, 4, {0, 1, 2, 3}}, {At(kBar, 0, 1, 0), At(kSquare, 0, 2, 0), At(kSquare, 0, 2, 2)}};
}

std::vector<Level> ShippedSet(int32_t set) {
    std::vector<std::string> problems;
    std::vector<Level> levels = ReadLevelSet(kShipped, set, problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
    return levels;
}

std::vector<uint8_t> GridBytes(const std::vector<Level>& levels) {
    GridList list;
    for (const Level& l : levels) list.push_back(FormatGridString(l.grid));
    return ObjectStream::WriteGridList(list);
}

std::vector<uint8_t> BlockBytes(const std::vector<Level>& levels) {
    BlockList list;
    for (const Level& l : levels) list.push_back(PieceSet(l.pieces.begin(), l.pieces.end()));
    return ObjectStream::WriteBlockList(list);
}

bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const std::string& p : problems) {
        if (p.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(LevelCells, RecordsAndCellsConvertBothWays) {
    const GridString board{6, 6, {}};
    for (int32_t type = 0; type < kPieceKindCount; ++type) {
        for (int32_t rotation = 0; rotation < 4; ++rotation) {
            for (const CoverPlacement& p : PlacementsOf({6, 6, 0}, PieceCells(type, rotation))) {
                const Block b = BlockCovering(type, rotation, p.cells, 6);
                EXPECT_EQ(b, At(type, rotation, p.row, p.column));
                EXPECT_EQ(CellsOfBlock(b, board).get(), p.cells) << type << " " << rotation;
            }
        }
    }
    // A 1 x 3 bar from cell 0: y down the rows, x along the columns.
    EXPECT_EQ(CellsOfBlock(At(2, 0, 0, 0), board).get(), CellMask{0b111});
    EXPECT_EQ(CellsOfBlock(At(2, 1, 0, 0), board).get(), CellMask{1} | CellMask{1} << 6 | CellMask{1} << 12);
    EXPECT_EQ(CellsOfBlock(At(2, 3, 0, 0), board).get(), std::nullopt);  // turned up, off the top row
    Result<CellMask> between = CellsOfBlock({2, 0.75f, -0.5f, 0}, board);
    ASSERT_FALSE(between);
    EXPECT_NE(between.error().message.find("not on a cell centre"), std::string::npos);
    EXPECT_FALSE(CellsOfBlock({23, 0.5f, -0.5f, 0}, board));
    Result<CellMask> off = CellsOfBlock({2, 4.5f, -0.5f, 0}, board);
    ASSERT_FALSE(off);
    EXPECT_NE(off.error().message.find("off the board"), std::string::npos);
    EXPECT_FALSE(CellsOfBlock({2, std::numeric_limits<float>::quiet_NaN(), -0.5f, 0}, board));
}

TEST(LevelSolutions, CountsSolutionsOfLevelsWithKnownCounts) {
    // Two bars and two squares on an open 4 x 4: bars on rows 0 and 1, 2 and 3, or 0 and 3.
    const Level three{{4, 4, {}},
                      {At(kBar, 0, 0, 0), At(kBar, 0, 1, 0), At(kSquare, 0, 2, 0), At(kSquare, 0, 2, 2)}};
    EXPECT_EQ(SolveLevel(three, 100).count, 3u);
    EXPECT_EQ(SolveLevel(three, 2).count, 2u);
    EXPECT_EQ(SolveLevel(TwoSolutionLevel(), 100).count, 2u);
    // The first solution comes back as records in the level's order, covering the free cells.
    const LevelSolutions s = SolveLevel(TwoSolutionLevel(), 1);
    ASSERT_EQ(s.first.size(), 3u);
    EXPECT_EQ(s.first[0].type, kBar);
    EXPECT_TRUE(LevelProblems(0, {TwoSolutionLevel().grid, s.first}) ==
                std::vector<std::string>{"it has more than one solution"});
    // The generator turns it away.
    Level candidate = TwoSolutionLevel();
    GenerationReport report;
    EXPECT_FALSE(AcceptCandidate(0, candidate, report));
    EXPECT_EQ(report.notUnique, 1);
}

TEST(LevelSolutions, IdenticalPiecesAreOnePieceUsedTwice) {
    // Four vertical bars: one solution, not 4! of them.
    const Level bars{{4, 4, {}},
                     {At(kBar, 1, 0, 0), At(kBar, 1, 0, 1), At(kBar, 1, 0, 2), At(kBar, 1, 0, 3)}};
    EXPECT_EQ(SolveLevel(bars, 100).count, 1u);
    // Dominoes turned 0 and 2 times cover the same shape: still identical, one way to tile by rows.
    Level dominoes{{4, 4, {}}, {}};
    for (int32_t row = 0; row < 4; ++row) {
        dominoes.pieces.push_back(At(kDomino, 0, row, 0));
        dominoes.pieces.push_back(At(kDomino, 2, row, 3));
    }
    EXPECT_EQ(SolveLevel(dominoes, 100).count, 1u);
    EXPECT_TRUE(LevelProblems(0, dominoes).empty());
    // Lying and standing dominoes are different pieces: a 2 x 2 hole takes two of one or the other.
    const GridString hole = ParseGridString("4,4,0,1,2,3,4,5,6,7,8,9,12,13").value();
    const Level mixed{
        hole, {At(kDomino, 0, 2, 2), At(kDomino, 0, 3, 2), At(kDomino, 1, 2, 2), At(kDomino, 1, 2, 3)}};
    EXPECT_EQ(SolveLevel(mixed, 100).count, 0u);
    const Level lying{hole, {At(kDomino, 0, 2, 2), At(kDomino, 2, 3, 3)}};
    EXPECT_EQ(SolveLevel(lying, 100).count, 1u);
}

TEST(Grader, ForcedLevelsAreTierZeroAndGradesOrderEasiestFirst) {
    const Level bars{{4, 4, {}},
                     {At(kBar, 1, 0, 0), At(kBar, 1, 0, 1), At(kBar, 1, 0, 2), At(kBar, 1, 0, 3)}};
    EXPECT_EQ(RuleTier(bars), 0);
    EXPECT_EQ(GradeLevel(bars).pieces, 4);
    EXPECT_LT((Grade{0, 500, 9}), (Grade{1, 5, 2}));
    EXPECT_LT((Grade{1, 5, 2}), (Grade{1, 6, 1}));
    // The shipped hard set climbs from tier 0 to tier 2.
    const std::vector<Level> hard = ShippedSet(2);
    ASSERT_EQ(hard.size(), 300u);
    EXPECT_EQ(RuleTier(hard.front()), 0);
    EXPECT_EQ(RuleTier(hard.back()), 2);
}

TEST(Grader, DifficultyRulesCatchEveryBreak) {
    auto grades = [](uint64_t firstNodes, double growth) {
        std::vector<Grade> g;
        for (int i = 0; i < 300; ++i) {
            g.push_back({i < 100 ? 0 : 1, static_cast<uint64_t>(firstNodes * std::pow(growth, i / 25)), 3});
        }
        return g;
    };
    EXPECT_TRUE(DifficultyProblems(0, grades(4, 1.5)).empty());
    EXPECT_EQ(BlockMedians(grades(4, 2.0)).back(), 4u * 2048u);
    EXPECT_TRUE(Mentions(DifficultyProblems(1, grades(4, 3.5)), "median node count"));
    std::vector<Grade> falls = grades(4, 1.5);
    for (int i = 275; i < 300; ++i) falls[static_cast<size_t>(i)].nodes = 1;
    EXPECT_TRUE(Mentions(DifficultyProblems(1, falls), "in block 12"));
    std::vector<Grade> early = grades(4, 1.5);
    early[49].tier = 1;
    EXPECT_TRUE(Mentions(DifficultyProblems(1, early), "level 50 is not tier 0"));
    std::vector<Grade> crowded = grades(4, 1.5);
    crowded[0].pieces = 4;
    EXPECT_TRUE(Mentions(DifficultyProblems(0, crowded), "first level has 4 pieces"));
    EXPECT_TRUE(DifficultyProblems(1, crowded).empty());
}

TEST(LevelSymmetry, TurnedAndMirroredCopiesAreTheSameLevel) {
    const std::vector<Level> medium = ShippedSet(1);
    ASSERT_GE(medium.size(), 2u);
    for (const Level& level : {medium[0], medium[150], medium[299]}) {
        const Level mirrored = MirroredLevel(1, level);
        const Level turned = QuarterTurnedLevel(1, level);
        // The editor's copies are levels in their own right: their records still give the one solution
        // (only their trays may differ).
        for (const Level& copy : {mirrored, turned}) {
            for (const std::string& p : LevelProblems(1, copy)) EXPECT_EQ(p.rfind("tray: ", 0), 0u) << p;
        }
        EXPECT_EQ(SymmetryKey(mirrored), SymmetryKey(level));
        EXPECT_EQ(SymmetryKey(turned), SymmetryKey(level));
        EXPECT_EQ(SymmetryKey(QuarterTurnedLevel(1, mirrored)), SymmetryKey(level));
    }
    EXPECT_NE(SymmetryKey(medium[0]), SymmetryKey(medium[1]));
    // The checker reports a copy of level 1 turned a quarter, and the bed of a level repeated.
    std::vector<Level> set = {medium[0], medium[1], QuarterTurnedLevel(1, medium[0])};
    Level sameBed = medium[2];
    sameBed.grid = medium[1].grid;
    set.push_back(sameBed);
    const std::vector<std::string> problems = CheckLevelSet(1, GridBytes(set), BlockBytes(set));
    EXPECT_TRUE(Mentions(problems, "level 3: is the same up to turns and mirrors as set 1 level 1"));
    EXPECT_TRUE(Mentions(problems, "level 4: has the bed of set 1 level 2"));
    EXPECT_TRUE(Mentions(problems, "4 grid strings, not 300"));
}

TEST(TrayFit, ATrayThatCannotFitIsFoundAndRejected) {
    // Ten upright 1 x 5 bars in the easy tray: eight to a row, and the second row crosses the first's bars
    // in every order.
    Level tall{{4, 4, {}}, {}};
    for (int32_t i = 0; i < 10; ++i) tall.pieces.push_back(At(kLongBar, 1, 0, 0));
    EXPECT_TRUE(Mentions(TrayProblems(tall.grid, tall.pieces, 0), "overlaps"));
    EXPECT_EQ(FindTrayOrder(tall.grid, tall.pieces, 0), std::nullopt);
    // Eight fit side by side.
    tall.pieces.resize(8);
    EXPECT_TRUE(TrayProblems(tall.grid, tall.pieces, 0).empty());
    // Pieces far down the tray reach into the bottom band on the 3:4 screen.
    std::vector<Block> many(14, At(kBar, 0, 0, 0));
    EXPECT_TRUE(Mentions(TrayProblems({4, 4, {}}, many, 0), "3:4 screen"));
}

TEST(TrayFit, OrderIsChosenSoTheTrayFits) {
    // Two upright 1 x 3 bars first and nine single cells: the last single wraps under the first bar.
    Level level{{6, 6, {}}, {At(2, 1, 0, 0), At(2, 1, 0, 0)}};
    for (int i = 0; i < 9; ++i) level.pieces.push_back(At(0, 0, 0, 0));
    ASSERT_TRUE(Mentions(TrayProblems(level.grid, level.pieces, 2), "piece 0 (kind 2) overlaps piece 10"));
    const std::optional<std::vector<int32_t>> order = FindTrayOrder(level.grid, level.pieces, 2);
    ASSERT_TRUE(order);
    std::vector<Block> arranged;
    for (int32_t i : *order) arranged.push_back(level.pieces[static_cast<size_t>(i)]);
    EXPECT_TRUE(TrayProblems(level.grid, arranged, 2).empty());
}

TEST(Generator, CandidatesAreDeterministicUniqueAndFit) {
    for (int32_t set = 0; set < kLevelSetCount; ++set) {
        LevelRandom a(42), b(42);
        GenerationReport ra, rb;
        for (int made = 0; made < 5;) {
            GeneratedLevel x, y;
            const bool okA = MakeCandidate(set, a, x, ra);
            ASSERT_EQ(okA, MakeCandidate(set, b, y, rb));
            if (!okA) continue;
            ++made;
            EXPECT_EQ(FormatGridString(x.level.grid), FormatGridString(y.level.grid));
            EXPECT_EQ(x.level.pieces, y.level.pieces);
            EXPECT_TRUE(LevelProblems(set, x.level).empty()) << DrawSolution(x.level.grid, x.level.pieces);
        }
    }
    EXPECT_THROW(GenerateSet({4, 1, 300, 0}), std::invalid_argument);
    EXPECT_THROW(GenerateSet({0, 1, 310, 0}), std::invalid_argument);
}

// The shipped levels: every one decodes, parses, has exactly one solution which its records give,
// fits the tray, and no two are alike; the sets are ordered by the difficulty rules.
TEST(ShippedLevels, PassTheChecker) {
    for (const std::string& p : CheckLevelFolder(kShipped)) ADD_FAILURE() << p;
    for (const std::string& p : CheckGrades(kShipped)) ADD_FAILURE() << p;
}

TEST(ShippedLevels, CheckerReportsDamagedFiles) {
    // A folder of its own: a fixed name was shared by every run on the machine at once.
    TempFolder work("dogbed-levels-check");
    const std::filesystem::path& folder = work.path();
    for (int32_t set = 0; set < 3; ++set) {
        std::filesystem::copy_file(kShipped / GridFileName(set), folder / GridFileName(set));
        std::filesystem::copy_file(kShipped / BlockFileName(set), folder / BlockFileName(set));
    }
    std::filesystem::resize_file(folder / BlockFileName(1), 100);
    std::filesystem::remove(folder / GridFileName(2));
    const std::vector<std::string> problems = CheckLevelFolder(folder);
    EXPECT_TRUE(Mentions(problems, "dataBlocks1.txt: does not decode"));
    EXPECT_TRUE(Mentions(problems, "dataGrids2.txt: does not exist"));
    EXPECT_FALSE(Mentions(problems, "set 0"));

    std::istringstream in;
    std::ostringstream out, err;
    levelkit::Streams io{in, out, err};
    const std::vector<std::string> args = {"check", folder.string()};
    EXPECT_EQ(levelkit::Run(args, io), levelkit::kFailed);
    EXPECT_NE(out.str().find("dataBlocks1.txt"), std::string::npos);
}

TEST(LevelKitLevels, SolveAndCheckTheShippedSets) {
    std::istringstream in;
    std::ostringstream out, err;
    levelkit::Streams io{in, out, err};
    const std::vector<std::string> solve = {"solve",
                                            (kShipped / GridFileName(0)).string(),
                                            (kShipped / BlockFileName(0)).string(),
                                            "1",
                                            "--limit",
                                            "5"};
    EXPECT_EQ(levelkit::Run(solve, io), levelkit::kOk) << err.str();
    EXPECT_NE(out.str().find("solutions: 1\n"), std::string::npos);
    EXPECT_NE(out.str().find("A type "), std::string::npos);
    const std::vector<std::string> outOfRange = {"solve", (kShipped / GridFileName(0)).string(),
                                                 (kShipped / BlockFileName(0)).string(), "301"};
    EXPECT_EQ(levelkit::Run(outOfRange, io), levelkit::kFailed);
    const std::vector<std::string> check = {"check", kShipped.string()};
    out.str("");
    EXPECT_EQ(levelkit::Run(check, io), levelkit::kOk);
    EXPECT_EQ(out.str().rfind("ok: ", 0), 0u);
    const std::vector<std::string> badGenerate = {"generate", "--set", "3", "--seed", "1", "--out", "x"};
    EXPECT_EQ(levelkit::Run(badGenerate, io), levelkit::kUsage);
}

}  // namespace
}  // namespace dogbed

// Tests of the daily level: the calendar it counts days with, one level per date, and its tray.
#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "base/Calendar.h"
#include "levelkit/LevelKit.h"
#include "rules/DailyLevel.h"
#include "rules/Generator.h"
#include "rules/Grader.h"
#include "rules/TrayFit.h"

namespace dogbed {
namespace {

// Checks that dates turn into day numbers and back without loss, that a date alone fixes its
// level, and that those levels are solvable in one way with a tray that fits. The day tests count
// from kFirstDailyDate, so they go through the calendar before they reach the level maker. The
// tray test instead draws random levels, because it needs failing trays as well as fitting ones.
// The last test runs the whole path from command line to printed JSON.
CivilDate Day(int64_t daily) {
    return CivilFromDays(DaysFromCivil(kFirstDailyDate) + daily);
}

TEST(Calendar, CountsDaysAcrossMonthsLeapYearsAndEras) {
    EXPECT_EQ(DaysFromCivil({1970, 1, 1}), 0);
    EXPECT_EQ(DaysFromCivil({2026, 1, 1}), 20454);
    EXPECT_EQ(DaysFromCivil({2000, 3, 1}) - DaysFromCivil({2000, 2, 28}), 2);  // 2000 is a leap year
    EXPECT_EQ(DaysFromCivil({2100, 3, 1}) - DaysFromCivil({2100, 2, 28}), 1);  // 2100 is not
    EXPECT_EQ(DaysFromCivil({1969, 12, 31}), -1);
    // Weekdays count from 0 for Sunday, so Thursday is 4 and Friday is 5.
    EXPECT_EQ(WeekdayOf({1970, 1, 1}), 4);  // a Thursday
    EXPECT_EQ(WeekdayOf({2026, 12, 25}), 5);
    EXPECT_EQ(WeekdayOf({2000, 2, 27}), 0);
    const int64_t first = DaysFromCivil({1, 1, 1}), last = DaysFromCivil({9999, 12, 31});
    // A step of 97 days samples about 37,650 dates over the whole range. It is no multiple of 7,
    // so the weekday changes from one sample to the next.
    for (int64_t d = first; d <= last; d += 97) {
        const CivilDate date = CivilFromDays(d);
        ASSERT_EQ(DaysFromCivil(date), d) << FormatDate(date);
        ASSERT_EQ(ParseDate(FormatDate(date)), date) << FormatDate(date);
    }
}

TEST(Calendar, ReadsOnlyRealDaysWrittenYyyyMmDd) {
    EXPECT_EQ(ParseDate("2028-02-29"), (CivilDate{2028, 2, 29}));
    EXPECT_EQ(FormatDate({2026, 3, 7}), "2026-03-07");
    // Some entries have the right form but name no real day, such as 29 February in 2027. Others
    // name a day in the wrong form: a sign in place of a digit or a trailing space must fail too.
    for (const char* bad : {"2027-02-29", "2026-04-31", "2026-13-01", "2026-00-10", "2026-01-00", "2026-1-01",
                            "2026/01/01", "20260101", "2026-01-01 ", "+026-01-01", "0000-01-01", ""}) {
        EXPECT_FALSE(ParseDate(bad)) << bad;
    }
}

TEST(DailyLevel, TheSameDateGivesTheSameLevelAndNeighboursDiffer) {
    const CivilDate date{2026, 7, 14};
    const Level a = MakeDailyLevel(date), b = MakeDailyLevel(date);
    EXPECT_EQ(a.grid, b.grid);
    EXPECT_EQ(a.pieces, b.pieces);
    const Level before = MakeDailyLevel({2026, 7, 13}), after = MakeDailyLevel({2026, 7, 15});
    for (const Level* other : {&before, &after}) {
        EXPECT_FALSE(other->grid == a.grid && other->pieces == a.pieces);
    }
    // The loop compares each neighbour with the middle day only; this covers the third pair.
    EXPECT_FALSE(before.grid == after.grid && before.pieces == after.pieces);
}

// Every daily level is a proper hard puzzle whose records, at their solution places, cover its free
// cells exactly, and whose tray the game's own (floating point) check finds fitting.
TEST(DailyLevel, EachDayHasOneSolutionItsDogsCoverAndATrayThatFits) {
    std::vector<int64_t> days;
    for (int64_t d = 0; d < 40; ++d) days.push_back(d);
    // Negative numbers are days before the first daily date, which must also give proper levels.
    for (int64_t d : {-1, -400, 365, 999, 3650}) days.push_back(d);
    for (int64_t d : days) {
        const Level level = MakeDailyLevel(Day(d));
        SCOPED_TRACE("day " + std::to_string(d));
        EXPECT_EQ(level.grid.columns, 6);
        EXPECT_EQ(level.grid.rows, 6);
        // The limit of 100 lets a failure show how many solutions there are, not just that there
        // is more than one.
        EXPECT_EQ(CountSolutions(level, 100), 1u);
        EXPECT_GE(RuleTier(level), 1);
        EXPECT_GE(level.pieces.size(), 7u);
        EXPECT_LE(level.pieces.size(), 10u);
        // Starting from the blocked cells makes a piece lying on one count as an overlap. With no
        // overlaps, equality with all 36 cells at the end also rules out gaps.
        CellMask covered = BlockedMask(level.grid);
        for (const Block& b : level.pieces) {
            const Result<CellMask> cells = CellsOfBlock(b, level.grid);
            ASSERT_TRUE(cells);
            EXPECT_EQ(covered & *cells, 0u);
            covered |= *cells;
        }
        EXPECT_EQ(covered, AllCells(36));
        EXPECT_EQ(TrayProblems(level.grid, level.pieces, 2), std::vector<std::string>{});
    }
}

// The whole-number tray check says what the game's tray check says, on fitting trays and on failing ones.
TEST(DailyLevel, TheWholeNumberTrayCheckAgreesWithTheGamesTrayCheck) {
    // The fixed seed repeats the same boards on each run, which the minimum counts at the end rely
    // on.
    LevelRandom random(77);
    GenerationReport report;
    int fits = 0, fails = 0;
    for (int boards = 0; boards < 400; ++boards) {
        Level level;
        if (!RandomLevel(2, random, level, report)) continue;
        // The tray is packed in record order, so shuffling the same pieces can turn a fit into a
        // failure. The first pass checks the order as generated, and each swap sets up the next.
        for (int order = 0; order < 6; ++order) {
            const bool game = TrayProblems(level.grid, level.pieces, 2).empty();
            ASSERT_EQ(DailyTrayFits(level.pieces), game)
                << FormatGridString(level.grid) << " order " << order;
            (game ? fits : fails)++;
            std::swap(level.pieces[random.Below(static_cast<uint32_t>(level.pieces.size()))],
                      level.pieces.back());
        }
    }
    // Both outcomes must be common, or a check that gave one constant answer could pass.
    EXPECT_GT(fits, 40);
    EXPECT_GT(fails, 400);
}

// Pinned levels: a change here changes every player's puzzle of that day, on every device.
TEST(DailyLevel, LevelkitPrintsTheLevelOfADate) {
    std::istringstream in;
    std::ostringstream out, err;
    levelkit::Streams io{in, out, err};
    const std::vector<std::string> args = {"daily", "2026-01-01"};
    ASSERT_EQ(levelkit::Run(args, io), levelkit::kOk) << err.str();
    // The text is compared whole, spacing and final newline included. The grid reads as 6 columns,
    // 6 rows, then the blocked cells 3, 15, 17, 18 and 33, numbered along the rows from the top:
    // 15 is row 2, column 3, counting from 0.
    EXPECT_EQ(out.str(),
              "{\"date\": \"2026-01-01\", \"grid\": \"6,6,3,15,17,18,33\", \"pieces\": ["
              "{\"type\":19,\"xPos\":1.5,\"yPos\":-5.5,\"rotation\":0}, "
              "{\"type\":1,\"xPos\":4.5,\"yPos\":-5.5,\"rotation\":0}, "
              "{\"type\":0,\"xPos\":1.5,\"yPos\":-4.5,\"rotation\":1}, "
              "{\"type\":5,\"xPos\":5.5,\"yPos\":-0.5,\"rotation\":2}, "
              "{\"type\":16,\"xPos\":4.5,\"yPos\":-4.5,\"rotation\":3}, "
              "{\"type\":15,\"xPos\":2.5,\"yPos\":-1.5,\"rotation\":0}, "
              "{\"type\":1,\"xPos\":0.5,\"yPos\":-1.5,\"rotation\":1}, "
              "{\"type\":5,\"xPos\":5.5,\"yPos\":-4.5,\"rotation\":3}, "
              "{\"type\":12,\"xPos\":0.5,\"yPos\":-0.5,\"rotation\":1}]}\n");
    // Well formed but not a real day, so the command must fail and its message must name the
    // expected form.
    const std::vector<std::string> bad = {"daily", "2026-02-30"};
    EXPECT_EQ(levelkit::Run(bad, io), levelkit::kFailed);
    EXPECT_NE(err.str().find("YYYY-MM-DD"), std::string::npos);
}

}  // namespace
}  // namespace dogbed

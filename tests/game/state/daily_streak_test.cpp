// Tests of the daily record: the streak rules across days, a clock set back, and its file.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessBackend.h"
#include "codec/ObjectStream.h"
#include "game/state/DailyStreak.h"
#include "game/state/StreakFile.h"
#include "storage/Files.h"

namespace dogbed {
namespace {

struct Solve {
    int32_t day, today;
    int32_t streak, best;  // afterwards, as seen on `today`
};

void Play(DailyStreak& record, std::initializer_list<Solve> solves) {
    for (const Solve& s : solves) {
        record.RecordSolve(s.day, s.today);
        EXPECT_EQ(record.CurrentStreak(s.today), s.streak) << "day " << s.day << " on " << s.today;
        EXPECT_EQ(record.best, s.best) << "day " << s.day << " on " << s.today;
        EXPECT_TRUE(record.Solved(s.day));
        EXPECT_TRUE(record.Consistent());
    }
}

TEST(DailyStreak, GrowsOnDaysInARowAndRestartsAfterAMissedDay) {
    DailyStreak record;
    EXPECT_EQ(record.CurrentStreak(10), 0);
    Play(record, {{10, 10, 1, 1}, {11, 11, 2, 2}, {12, 12, 3, 3}, {14, 14, 1, 3}, {15, 15, 2, 3}});
    EXPECT_EQ(record.CurrentStreak(16), 2) << "today's puzzle may still be solved";
    EXPECT_EQ(record.CurrentStreak(17), 0) << "a whole day was missed";
    EXPECT_FALSE(record.Solved(13));
    EXPECT_EQ(record.solvedDays, (std::vector<int32_t>{10, 11, 12, 14, 15}));
}

TEST(DailyStreak, APastDaysPuzzleOrTheSameDayAgainDoesNotExtendIt) {
    DailyStreak record;
    Play(record, {{20, 20, 1, 1}, {19, 22, 0, 1}, {21, 22, 0, 1}, {22, 22, 1, 1}});
    EXPECT_FALSE(record.RecordSolve(22, 22)) << "solved again: nothing changes, nothing is written";
    EXPECT_EQ(record.solvedDays, (std::vector<int32_t>{19, 20, 21, 22}));
}

TEST(DailyStreak, AClockSetBackNeitherBreaksNorExtendsIt) {
    DailyStreak record;
    Play(record, {{30, 30, 1, 1}, {31, 31, 2, 2}, {32, 32, 3, 3}});
    // Back to day 25 (and to days before the first puzzle): the streak stands and nothing counts twice.
    Play(record, {{25, 25, 3, 3}, {-40, -40, 3, 3}, {32, 26, 3, 3}});
    // The clock comes right again: the next day goes on from the streak's last day.
    Play(record, {{33, 33, 4, 4}});
    EXPECT_EQ(record.solvedDays, (std::vector<int32_t>{-40, 25, 30, 31, 32, 33}));
    const std::optional<DailyStreak> stored = StreakFile::Decode(StreakFile::Encode(record));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, record);
}

TEST(DailyStreak, KeepsTheMostRecentSolvedDays) {
    DailyStreak record;
    for (int32_t d = 0; d < static_cast<int32_t>(DailyStreak::kMaxSolvedDays) + 5; ++d)
        record.RecordSolve(d, d);
    EXPECT_EQ(record.solvedDays.size(), DailyStreak::kMaxSolvedDays);
    EXPECT_EQ(record.solvedDays.front(), 5);
    EXPECT_TRUE(StreakFile::Decode(StreakFile::Encode(record)));
}

// Two records of one player kept apart (two games on one folder, two devices) come together: every day
// solved, and the runs of days in a row joined where they meet.
TEST(DailyStreak, TwoRecordsMergeIntoEveryDaySolvedAndTheRunsJoined) {
    // Each solve as (the puzzle's day, the day it was solved on).
    auto Record = [](std::initializer_list<std::pair<int32_t, int32_t>> solves) {
        DailyStreak record;
        for (const auto& [day, today] : solves) record.RecordSolve(day, today);
        return record;
    };
    struct Case {
        const char* what;
        DailyStreak a, b;
        int32_t streak, best, streakDay;
        std::vector<int32_t> days;
    };
    const Case cases[] = {
        {"one empty", Record({{3, 3}, {4, 4}}), {}, 2, 2, 4, {3, 4}},
        {"a run continued elsewhere",
         Record({{8, 8}, {9, 9}, {10, 10}}),
         Record({{8, 8}, {9, 9}, {11, 11}}),
         4,
         4,
         11,
         {8, 9, 10, 11}},
        {"runs that overlap",
         Record({{5, 5}, {6, 6}, {7, 7}}),
         Record({{6, 6}, {7, 7}, {8, 8}}),
         4,
         4,
         8,
         {5, 6, 7, 8}},
        {"a gap between the runs", Record({{1, 1}, {2, 2}, {3, 3}}), Record({{5, 5}}), 1, 3, 5, {1, 2, 3, 5}},
        {"a past day solved late is no run", Record({{4, 6}}), Record({{5, 5}}), 1, 1, 5, {4, 5}},
    };
    for (const Case& c : cases) {
        for (const auto& [first, second] : {std::pair(&c.a, &c.b), std::pair(&c.b, &c.a)}) {
            const DailyStreak merged = DailyStreak::Merge(*first, *second);
            EXPECT_EQ(merged.streak, c.streak) << c.what;
            EXPECT_EQ(merged.best, c.best) << c.what;
            EXPECT_EQ(merged.streakDay, c.streakDay) << c.what;
            EXPECT_EQ(merged.solvedDays, c.days) << c.what;
            EXPECT_TRUE(merged.Consistent()) << c.what;
        }
    }
}

TEST(StreakFile, RefusesRecordsThatDoNotHangTogether) {
    const std::vector<std::vector<int32_t>> bad = {
        {},                                    // nothing
        {2, 0, 0, DailyStreak::kNoDay},        // another format
        {1, 0, 0},                             // too short
        {1, -1, 0, DailyStreak::kNoDay},       // a negative streak
        {1, 3, 2, 10, 8, 9, 10},               // best below the streak
        {1, 1, 1, DailyStreak::kNoDay},        // a streak without its day
        {1, 0, 0, DailyStreak::kNoDay, 5, 4},  // days out of order
        {1, 0, 0, DailyStreak::kNoDay, 4, 4},  // a day twice
        {1, 0, INT32_MAX, DailyStreak::kNoDay},
    };
    for (const std::vector<int32_t>& values : bad) EXPECT_FALSE(StreakFile::Decode(values)) << values.size();
    EXPECT_TRUE(StreakFile::Decode(std::vector<int32_t>{1, 0, 0, DailyStreak::kNoDay}));
}

}  // namespace
}  // namespace dogbed

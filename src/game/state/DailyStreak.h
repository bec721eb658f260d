// DailyStreak: the player's record of daily puzzles: the days solved, the streak of days in a row solved
// on their own day, and the best streak. Days are daily numbers (days since the first daily puzzle).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace dogbed {

class DailyStreak {
  public:
    static constexpr int32_t kNoDay = std::numeric_limits<int32_t>::min();
    // The solved days kept: the most recent ones, years of them.
    static constexpr size_t kMaxSolvedDays = 2000;

    int32_t streak = 0;               // days in a row solved on their own day, the last of them `streakDay`
    int32_t best = 0;                 // the longest streak so far
    int32_t streakDay = kNoDay;       // the last day the streak grew on
    std::vector<int32_t> solvedDays;  // ascending, no repeats

    bool Solved(int32_t day) const;

    // The streak as the player sees it today: broken once a whole day has passed without its puzzle.
    // A clock set back to before `streakDay` keeps it: the player lost no day.
    int32_t CurrentStreak(int32_t today) const;

    // The puzzle of `day` solved on `today`. Only today's own puzzle solved on a day later than the
    // streak's last extends (or restarts) the streak; a past day's puzzle, or any solve while the clock
    // stands at or before `streakDay`, only adds the day to the solved days. True when anything changed.
    bool RecordSolve(int32_t day, int32_t today);

    // Two records of one player made apart (two games on one folder, two devices) as one: every day solved
    // in either, and the streak of days in a row solved on their own day that ends on the later last day,
    // longer where the other record's run reaches it; the best of the three.
    static DailyStreak Merge(const DailyStreak& a, const DailyStreak& b);

    // Whether the values hang together as RecordSolve leaves them (the check made on a stored record).
    bool Consistent() const;

    friend bool operator==(const DailyStreak&, const DailyStreak&) = default;
};

}  // namespace dogbed

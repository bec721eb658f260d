// DailyStreak: the streak rules.
#include "state/DailyStreak.h"

#include <algorithm>

namespace dogbed {

// Keeps the solved days in strictly rising order, which the binary searches rely on, and counts
// the streak apart from them. A solve moves the streak only when its day is today, so filling in
// an old day adds to the list alone.
bool DailyStreak::Solved(int32_t day) const {
    return std::binary_search(solvedDays.begin(), solvedDays.end(), day);
}

int32_t DailyStreak::CurrentStreak(int32_t today) const {
    if (streakDay == kNoDay) return 0;
    // With streakDay 10 the streak still stands on day 11 and reads 0 on day 12. The 64-bit sum
    // cannot overflow at the largest day.
    return int64_t{today} <= int64_t{streakDay} + 1 ? streak : 0;
}

bool DailyStreak::RecordSolve(int32_t day, int32_t today) {
    bool changed = false;
    const auto at = std::lower_bound(solvedDays.begin(), solvedDays.end(), day);
    if (at == solvedDays.end() || *at != day) {
        solvedDays.insert(at, day);
        if (solvedDays.size() > kMaxSolvedDays) solvedDays.erase(solvedDays.begin());
        changed = true;
    }
    if (day == today && (streakDay == kNoDay || today > streakDay)) {
        streak = streakDay != kNoDay && int64_t{today} == int64_t{streakDay} + 1 ? streak + 1 : 1;
        streakDay = today;
        best = std::max(best, streak);
        changed = true;
    }
    return changed;
}

bool DailyStreak::Consistent() const {
    // Keeping best below the maximum, and streak no higher than best, leaves room for
    // RecordSolve's streak + 1.
    if (streak < 0 || best < streak || best == std::numeric_limits<int32_t>::max() ||
        (streak > 0) != (streakDay != kNoDay))
        return false;
    if (solvedDays.size() > kMaxSolvedDays) return false;
    return std::adjacent_find(solvedDays.begin(), solvedDays.end(), std::greater_equal<int32_t>()) ==
           solvedDays.end();
}

}  // namespace dogbed

// DailyStreak: the streak rules.
#include "game/state/DailyStreak.h"

#include <algorithm>
#include <iterator>

namespace dogbed {

bool DailyStreak::Solved(int32_t day) const {
    return std::binary_search(solvedDays.begin(), solvedDays.end(), day);
}

int32_t DailyStreak::CurrentStreak(int32_t today) const {
    if (streakDay == kNoDay) return 0;
    // With streakDay 358, today 359 still shows the streak and 360 gives 0. The sum is taken in 64
    // bits so that the largest day cannot overflow.
    return int64_t{today} <= int64_t{streakDay} + 1 ? streak : 0;
}

bool DailyStreak::RecordSolve(int32_t day, int32_t today) {
    bool changed = false;
    // lower_bound needs the list ascending, and inserting at its result keeps it so, which the
    // binary search in Solved relies on.
    const auto at = std::lower_bound(solvedDays.begin(), solvedDays.end(), day);
    if (at == solvedDays.end() || *at != day) {
        solvedDays.insert(at, day);
        if (solvedDays.size() > kMaxSolvedDays) solvedDays.erase(solvedDays.begin());
        changed = true;
    }
    if (day == today && (streakDay == kNoDay || today > streakDay)) {
        // A streak of 3 ending on day 358 becomes 4 when today is 359, but restarts at 1 when
        // today is 361.
        streak = streakDay != kNoDay && int64_t{today} == int64_t{streakDay} + 1 ? streak + 1 : 1;
        streakDay = today;
        best = std::max(best, streak);
        changed = true;
    }
    return changed;
}

DailyStreak DailyStreak::Merge(const DailyStreak& a, const DailyStreak& b) {
    DailyStreak merged;
    std::set_union(a.solvedDays.begin(), a.solvedDays.end(), b.solvedDays.begin(), b.solvedDays.end(),
                   std::back_inserter(merged.solvedDays));
    // set_union keeps repeats that one input already holds, so they are removed here.
    merged.solvedDays.erase(std::unique(merged.solvedDays.begin(), merged.solvedDays.end()),
                            merged.solvedDays.end());
    if (merged.solvedDays.size() > kMaxSolvedDays)
        merged.solvedDays.erase(merged.solvedDays.begin(),
                                merged.solvedDays.end() - static_cast<std::ptrdiff_t>(kMaxSolvedDays));
    // Each streak is a run of days [streakDay - streak + 1, streakDay]; two runs that overlap or touch are
    // one run of days in a row.
    const DailyStreak* later = &a;
    const DailyStreak* other = &b;
    if (b.streakDay > a.streakDay || (b.streakDay == a.streakDay && b.streak > a.streak))
        std::swap(later, other);
    merged.streak = later->streak;
    merged.streakDay = later->streakDay;
    if (later->streakDay != kNoDay && other->streakDay != kNoDay) {
        // If the later run is 2 days ending on 358 (start 357) and the other 3 days ending on 356
        // (start 354), then 356 + 1 reaches 357 and the joined streak is 358 - 354 + 1 = 5.
        const int64_t laterStart = int64_t{later->streakDay} - later->streak + 1;
        const int64_t otherStart = int64_t{other->streakDay} - other->streak + 1;
        if (int64_t{other->streakDay} + 1 >= laterStart)
            merged.streak =
                static_cast<int32_t>(int64_t{later->streakDay} - std::min(laterStart, otherStart) + 1);
    }
    merged.best = std::max({a.best, b.best, merged.streak});
    return merged;
}

bool DailyStreak::Consistent() const {
    // Keeping `best`, and so `streak`, below the largest int32_t leaves room for the streak + 1 in
    // RecordSolve.
    if (streak < 0 || best < streak || best == std::numeric_limits<int32_t>::max() ||
        (streak > 0) != (streakDay != kNoDay))
        return false;
    if (solvedDays.size() > kMaxSolvedDays) return false;
    // greater_equal matches neighbours that fall or repeat, so finding no such pair means the days
    // strictly ascend.
    return std::adjacent_find(solvedDays.begin(), solvedDays.end(), std::greater_equal<int32_t>()) ==
           solvedDays.end();
}

}  // namespace dogbed

// The daily record in the object stream's integer-array form.
#include "game/state/StreakFile.h"

namespace dogbed {
namespace {

// Turns a daily record into one flat integer array and back: four header integers, then one
// integer per solved day, so the array's length alone gives the number of days.
constexpr int32_t kFormat = 1;
constexpr size_t kHeader = 4;

}  // namespace

std::vector<int32_t> StreakFormat::Encode(const DailyStreak& streak) {
    std::vector<int32_t> values = {kFormat, streak.streak, streak.best, streak.streakDay};
    values.insert(values.end(), streak.solvedDays.begin(), streak.solvedDays.end());
    return values;
}

std::optional<DailyStreak> StreakFormat::Decode(std::span<const int32_t> values) {
    if (values.size() < kHeader || values[0] != kFormat) return std::nullopt;
    DailyStreak streak;
    streak.streak = values[1];
    streak.best = values[2];
    streak.streakDay = values[3];
    streak.solvedDays.assign(values.begin() + kHeader, values.end());
    // Only the length and format number were tested so far; this refuses arrays whose values
    // contradict each other.
    if (!streak.Consistent()) return std::nullopt;
    return streak;
}

}  // namespace dogbed

// StreakFile: the daily puzzles' record (DailyStreak) in its own file in the data folder (RecordFile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/state/DailyStreak.h"
#include "game/state/RecordFile.h"

namespace dogbed {

struct StreakFormat {
    using Record = DailyStreak;
    static constexpr const char* kFileName = "/qmdaily.dat";
    static constexpr const char* kNotARecord = "its values are not a daily record";
    // The header and the most solved days kept, with the stream's own framing, well inside.
    static constexpr size_t kMaxBytes = 16 << 10;

    // The integer array of the object stream: 1 (the format), the streak, the best streak, the streak's
    // last day, then the solved days in ascending order.
    static std::vector<int32_t> Encode(const DailyStreak& streak);
    // The record, or no value when the integers are not one (wrong format, values that do not hang together).
    static std::optional<DailyStreak> Decode(std::span<const int32_t> values);
    static DailyStreak Merge(const DailyStreak& mine, const DailyStreak& stored) {
        return DailyStreak::Merge(mine, stored);
    }
};

using StreakFile = RecordFile<StreakFormat>;

}  // namespace dogbed

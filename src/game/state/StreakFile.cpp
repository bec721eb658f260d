// Reading and writing the daily record in the object stream's integer-array form.
#include "game/state/StreakFile.h"

#include "codec/ObjectStream.h"
#include "storage/Files.h"

namespace dogbed {
namespace {

constexpr int32_t kFormat = 1;
constexpr size_t kHeader = 4;
// The header and the most solved days kept, with the stream's own framing, well inside.
constexpr size_t kMaxBytes = 16 << 10;

}  // namespace

std::vector<int32_t> StreakFile::Encode(const DailyStreak& streak) {
    std::vector<int32_t> values = {kFormat, streak.streak, streak.best, streak.streakDay};
    values.insert(values.end(), streak.solvedDays.begin(), streak.solvedDays.end());
    return values;
}

std::optional<DailyStreak> StreakFile::Decode(std::span<const int32_t> values) {
    if (values.size() < kHeader || values[0] != kFormat) return std::nullopt;
    DailyStreak streak;
    streak.streak = values[1];
    streak.best = values[2];
    streak.streakDay = values[3];
    streak.solvedDays.assign(values.begin() + kHeader, values.end());
    if (!streak.Consistent()) return std::nullopt;
    return streak;
}

namespace {

std::string NotARecord(const std::vector<int32_t>& values) {
    return StreakFile::Decode(values) ? std::string() : std::string("its values are not a daily record");
}

}  // namespace

Result<DailyStreak> StreakFile::Load() const {
    Result<std::vector<int32_t>> loaded = LoadStoredInts(path_, kMaxBytes, NotARecord);
    if (!loaded) return loaded.error();
    return *Decode(*loaded);
}

Result<DailyStreak> StreakFile::Save(const DailyStreak& streak) const {
    Result<std::vector<int32_t>> written =
        SaveStoredInts(path_, kMaxBytes, NotARecord, [&](const std::vector<int32_t>* stored) {
            return Encode(stored ? DailyStreak::Merge(streak, *Decode(*stored)) : streak);
        });
    if (!written) return written.error();
    return *Decode(*written);
}

}  // namespace dogbed

// Reading and writing the daily record in the object stream's integer-array form.
#include "state/StreakFile.h"

#include "platform/Files.h"
#include "state/ObjectStream.h"

namespace dogbed {
namespace {

// Stores a DailyStreak as one flat list of integers: the format number, streak, best and
// streakDay, then the solved days in order. Save encodes that list and replaces the file with it.
// Load passes Decode to LoadStoredInts as its check, so a list that Decode refuses counts as a
// damaged file.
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
    // The length is checked first so that the four header values can be read; exactly four means
    // no solved days.
    if (values.size() < kHeader || values[0] != kFormat) return std::nullopt;
    DailyStreak streak;
    streak.streak = values[1];
    streak.best = values[2];
    streak.streakDay = values[3];
    streak.solvedDays.assign(values.begin() + kHeader, values.end());
    if (!streak.Consistent()) return std::nullopt;
    return streak;
}

StreakLoadResult StreakFile::Load() const {
    StreakLoadResult result;
    StoredIntsLoad loaded = LoadStoredInts(path_, kMaxBytes, [](const std::vector<int32_t>& values) {
        return Decode(values) ? std::string() : std::string("its values are not a daily record");
    });
    result.status = loaded.status;
    result.reason = std::move(loaded.reason);
    // Decoding again needs no check, since these same values passed Decode inside LoadStoredInts.
    if (loaded.status == ProgressLoad::Loaded) result.streak = *Decode(loaded.values);
    return result;
}

bool StreakFile::Save(const DailyStreak& streak, std::string* error) const {
    Status saved = Files::WriteAtomic(path_, ObjectStream::WriteInt32Array(Encode(streak)));
    // `error` may be null, and is left untouched when the write succeeds.
    if (!saved && error) *error = saved.error().message;
    return saved.ok();
}

}  // namespace dogbed

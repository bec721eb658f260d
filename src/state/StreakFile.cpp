// Reading and writing the daily record in the object stream's integer-array form.
#include "state/StreakFile.h"

#include "platform/Files.h"
#include "state/ObjectStream.h"

namespace dogbed {
namespace {

constexpr int32_t kFormat = 1;
constexpr size_t kHeader = 4;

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

StreakLoadResult StreakFile::Load() const {
    StreakLoadResult result;
    if (!Files::Exists(path_)) return result;
    auto bytes = Files::Read(path_);
    if (bytes) {
        auto decoded = ObjectStream::ReadInt32Array(*bytes);
        std::optional<DailyStreak> streak;
        if (decoded) streak = Decode(*decoded.value);
        if (streak) {
            result.status = ProgressLoad::Loaded;
            result.streak = std::move(*streak);
            return result;
        }
        result.reason = decoded ? "its values are not a daily record" : decoded.error;
    } else {
        result.reason = "it cannot be read";
    }
    auto aside = Files::SetAside(path_);
    if (!aside) {
        result.status = ProgressLoad::Unreadable;
        result.reason += "; it could not be moved aside either";
        return result;
    }
    result.status = ProgressLoad::Damaged;
    result.reason += "; kept as " + aside->string();
    return result;
}

bool StreakFile::Save(const DailyStreak& streak, std::string* error) const {
    return Files::WriteAtomic(path_, ObjectStream::WriteInt32Array(Encode(streak)), error);
}

}  // namespace dogbed

// StreakFile: the daily puzzles' record (DailyStreak) in its own file in the data folder, beside the
// progress file, whose format it leaves alone. Read at start and replaced safely, as the progress file is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/state/DailyStreak.h"
#include "game/state/ProgressFile.h"

namespace dogbed {

class StreakFile {
  public:
    // The file's name in the data folder.
    static constexpr const char* kFileName = "/qmdaily.dat";

    explicit StreakFile(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

    // The integer array of the object stream: 1 (the format), the streak, the best streak, the streak's
    // last day, then the solved days in ascending order.
    static std::vector<int32_t> Encode(const DailyStreak& streak);
    // The record, or no value when the integers are not one (wrong format, values that do not hang together).
    static std::optional<DailyStreak> Decode(std::span<const int32_t> values);

    // As ProgressFile::Load: a damaged file is renamed aside before anything else happens.
    Result<DailyStreak> Load() const;
    // As ProgressFile::Save: under the folder's lock, merged with what the file holds (DailyStreak::Merge).
    // Gives the record written.
    Result<DailyStreak> Save(const DailyStreak& streak) const;

  private:
    std::filesystem::path path_;
};

}  // namespace dogbed

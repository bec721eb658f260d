// TwistFile: the Twist set's progress in its own file in the data folder, beside the progress file, whose
// five values (and so its 48 bytes) it leaves alone. Read at start and replaced safely, as the daily record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "game/state/ProgressFile.h"

namespace dogbed {

struct TwistProgress {
    int32_t levelsWon = 0;  // the levels won in order: the index of the first level not yet won

    // The further of two records of the same player (this run's and one written by another run, or a
    // cloud copy): progress is only ever gained.
    static TwistProgress Merged(const TwistProgress& a, const TwistProgress& b);
    friend bool operator==(const TwistProgress&, const TwistProgress&) = default;
};

class TwistFile {
  public:
    // The file's name in the data folder.
    static constexpr const char* kFileName = "/qmtwist.dat";

    explicit TwistFile(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

    // The integer array of the object stream: 1 (the format), then the levels won (0 to kLevelsPerSet).
    static std::vector<int32_t> Encode(const TwistProgress& progress);
    // The record, or no value when the integers are not one.
    static std::optional<TwistProgress> Decode(std::span<const int32_t> values);

    // As ProgressFile::Load: a damaged file is renamed aside before anything else happens.
    Result<TwistProgress> Load() const;
    // Writes `progress` merged with what the file holds now, under the data folder's lock (as the progress
    // file and the daily record are saved), so a game that started earlier and saves later never takes
    // back levels another game won. The record written.
    Result<TwistProgress> Save(const TwistProgress& progress) const;

  private:
    std::filesystem::path path_;
};

}  // namespace dogbed

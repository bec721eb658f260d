// The progress file: the five progress values in the data folder, read at start and replaced safely.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace dogbed {

using ProgressValues = std::array<int32_t, 5>;

// The levels of each size set: a set's progress (the levels won in order) lies in 0 to this.
inline constexpr int32_t kLevelsPerSet = 300;

enum class ProgressLoad {
    Loaded,      // the file held five values
    Missing,     // first run: no file
    Damaged,     // the file exists but is not five values in range and nothing else; it has been moved aside
    Unreadable,  // the file exists but could not be read or moved aside; it is left alone
};

struct ProgressLoadResult {
    ProgressLoad status = ProgressLoad::Missing;
    ProgressValues values{};
    std::string reason;  // why a file was damaged or unreadable
};

// Reads a file of the data folder that holds one integer array of the object stream, as the progress file
// and the daily record do. `problem` says what is wrong with integers that decode (empty when nothing
// is). A file that cannot be read or does not hold good integers is renamed aside before anything else
// happens, never overwritten; Missing is a first run.
struct StoredIntsLoad {
    ProgressLoad status = ProgressLoad::Missing;
    std::vector<int32_t> values;
    std::string reason;
};
StoredIntsLoad LoadStoredInts(const std::filesystem::path& path, size_t maxBytes,
                              const std::function<std::string(const std::vector<int32_t>&)>& problem);

class ProgressFile {
  public:
    explicit ProgressFile(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

    // A damaged file is never overwritten: it is renamed to "<name>.bad" (or ".bad.1", ...) before
    // anything else happens. Damaged is anything but a regular file holding exactly one stream of five
    // values, each in range (hint points not below 0, a set's progress 0 to kLevelsPerSet).
    ProgressLoadResult Load() const;
    // Replaces the file's content atomically; on failure the old file stays whole and `error` says why.
    bool Save(const ProgressValues& values, std::string* error = nullptr) const;

  private:
    std::filesystem::path path_;
};

}  // namespace dogbed

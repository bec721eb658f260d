// The progress file: the five progress values in the data folder, read at start and replaced safely.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace dogbed {

using ProgressValues = std::array<int32_t, 5>;

enum class ProgressLoad {
    Loaded,      // the file held five values
    Missing,     // first run: no file
    Damaged,     // the file exists but does not hold five values; it has been moved aside
    Unreadable,  // the file exists but could not be read or moved aside; it is left alone
};

struct ProgressLoadResult {
    ProgressLoad status = ProgressLoad::Missing;
    ProgressValues values{};
    std::string reason;  // why a file was damaged or unreadable
};

class ProgressFile {
  public:
    explicit ProgressFile(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

    // A damaged file is never overwritten: it is renamed to "<name>.bad" before anything else happens.
    ProgressLoadResult Load() const;
    // Replaces the file's content atomically; on failure the old file stays whole and `error` says why.
    bool Save(const ProgressValues& values, std::string* error = nullptr) const;

  private:
    std::filesystem::path path_;
};

}  // namespace dogbed

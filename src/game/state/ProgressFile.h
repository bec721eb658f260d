// The progress file: the five progress values in the data folder, read at start and replaced safely.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "rules/SetSize.h"

namespace dogbed {

using ProgressValues = std::array<int32_t, 5>;

// A set's progress (the levels won in order) lies in 0 to kLevelsPerSet.

// Reads a file of the data folder that holds one integer array of the object stream and nothing else, as
// the progress file and the daily record do. `problem` says what is wrong with integers that decode (empty
// when nothing is). The integers, or an error of one of three kinds:
//   Missing      nothing is at the path: a first run;
//   Damaged      the file is not good integers (its message says why) and has been renamed aside, to
//                "<name>.bad" or the next free ".bad.N" (its message names it);
//   WriteFailed  the file is not good and could not be renamed aside either: it is left as it is and must
//                not be saved over.
Result<std::vector<int32_t>> LoadStoredInts(
    const std::filesystem::path& path, size_t maxBytes,
    const std::function<std::string(const std::vector<int32_t>&)>& problem);

// Saves such a file under the data folder's lock: what the file holds now (as LoadStoredInts reads it: a
// damaged one is set aside, one that cannot be is never written over) is handed to `merge` with nothing
// when there is no good file, and what `merge` gives is written. Gives what was written.
Result<std::vector<int32_t>> SaveStoredInts(
    const std::filesystem::path& path, size_t maxBytes,
    const std::function<std::string(const std::vector<int32_t>&)>& problem,
    const std::function<std::vector<int32_t>(const std::vector<int32_t>* stored)>& merge);

class ProgressFile {
  public:
    explicit ProgressFile(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

    // As LoadStoredInts. Damaged is anything but a regular file holding exactly one stream of five values,
    // each in range (hint points not below 0, a set's progress 0 to kLevelsPerSet).
    Result<ProgressValues> Load() const;
    // Replaces the file's content atomically; on failure the old file stays whole. Another game may share
    // the data folder, so under the folder's lock the file is read again first and what it holds is merged
    // in: the levels won (elements 2 to 4) by the larger value, element 0 and the hint points as `values`
    // hold them (spent or earned here). Gives the values written, which the caller keeps.
    Result<ProgressValues> Save(const ProgressValues& values) const;

    // The merge of what is in play with what a file holds, as Save makes it.
    static ProgressValues Merge(const ProgressValues& mine, const ProgressValues& stored);

  private:
    std::filesystem::path path_;
};

}  // namespace dogbed

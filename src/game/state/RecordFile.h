// RecordFile: one of the game's own records in a file of its own in the data folder (the daily record, the
// Twist progress), beside the progress file, whose format it leaves alone. Read at start and replaced
// safely, as the progress file is. `Format` names the record, its file and its integer-array form:
//   using Record;  static constexpr const char* kFileName, kNotARecord;  static constexpr size_t kMaxBytes;
//   static std::vector<int32_t> Encode(const Record&);
//   static std::optional<Record> Decode(std::span<const int32_t>);   (no value: the integers are not one)
//   static Record Merge(const Record& mine, const Record& stored);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/state/ProgressFile.h"

namespace dogbed {

template <class Format>
class RecordFile {
  public:
    using Record = typename Format::Record;
    // The file's name in the data folder.
    static constexpr const char* kFileName = Format::kFileName;

    explicit RecordFile(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

    static std::vector<int32_t> Encode(const Record& record) { return Format::Encode(record); }
    static std::optional<Record> Decode(std::span<const int32_t> values) { return Format::Decode(values); }

    // As ProgressFile::Load: a damaged file is renamed aside before anything else happens.
    Result<Record> Load() const {
        Result<std::vector<int32_t>> loaded = LoadStoredInts(path_, Format::kMaxBytes, NotARecord);
        if (!loaded) return loaded.error();
        return *Decode(*loaded);
    }

    // Writes `record` merged with what the file holds now, under the data folder's lock (as the progress
    // file is saved), so a game that started earlier and saves later never takes back what another game
    // on the same folder won. Gives the record written.
    Result<Record> Save(const Record& record) const {
        Result<std::vector<int32_t>> written =
            SaveStoredInts(path_, Format::kMaxBytes, NotARecord, [&](const std::vector<int32_t>* stored) {
                return Encode(stored ? Format::Merge(record, *Decode(*stored)) : record);
            });
        if (!written) return written.error();
        return *Decode(*written);
    }

  private:
    static std::string NotARecord(const std::vector<int32_t>& values) {
        return Decode(values) ? std::string() : std::string(Format::kNotARecord);
    }

    std::filesystem::path path_;
};

}  // namespace dogbed

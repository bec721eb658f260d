// The key-value preference store: integer and string values kept in one file in the data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/Result.h"

namespace dogbed {

class Preferences {
  public:
    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value>;
    // How a key this store changed meets the value another program (a second game on the same data
    // folder) saved for it since: the value to keep, or none for this store's own.
    using MergeRule =
        std::function<std::optional<Value>(const std::string& key, const Value& mine, const Value& theirs)>;

    // Loads the store from the file; a missing file is an empty store, a damaged one (anything but a
    // regular file of at most 64 KiB holding a preference document) is reported, set aside (never
    // deleted) and replaced by an empty store. One that cannot be set aside is never saved over.
    explicit Preferences(std::filesystem::path file = {});

    // The values a preference document holds, or why it is not one.
    static Result<Values> Parse(std::span<const uint8_t> bytes);

    bool HasKey(const std::string& key) const;
    // Every key held, in order.
    std::vector<std::string> Keys() const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    // An integer key whose value must lie in min to max. A value outside is damage: the file as it was is
    // kept aside (never deleted), the key is dropped, the rest saved again, and `defaultValue` given.
    int GetIntInRange(const std::string& key, int defaultValue, int min, int max);
    // An integer key has no text: it reads as "".
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    // Every change is written at once; a failed write is logged and the value is kept in memory. Under the
    // data folder's lock the file is read again first: the keys changed here are written as they were
    // changed (or as the merge rule joins them with the file's), every other key as the file holds it now,
    // which is then in memory too.
    void SetMergeRule(MergeRule rule) { mergeRule_ = std::move(rule); }
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::filesystem::path& file() const { return file_; }

  private:
    void Load();
    void Save();
    // The values to write: the file's as it is now with the changes made here on top.
    Result<Values> MergeWithFile() const;
    Result<std::filesystem::path> KeepCopyAside() const;

    std::filesystem::path file_;
    Values values_;
    // The keys set or deleted here since the last save that reached the file; all of them after DeleteAll.
    std::set<std::string> changed_;
    bool changedAll_ = false;
    MergeRule mergeRule_;
    bool keepOff_ = false;  // the file on disk is damaged and could not be moved aside
};

}  // namespace dogbed

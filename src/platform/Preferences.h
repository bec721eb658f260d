// The key-value preference store: integer and string values kept in one file in the data folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <variant>

#include "platform/Result.h"

namespace dogbed {

class Preferences {
  public:
    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value>;

    // Loads the store from the file; a missing file is an empty store, a damaged one (anything but a
    // regular file of at most 64 KiB holding a preference document) is reported, set aside (never
    // deleted) and replaced by an empty store. One that cannot be set aside is never saved over.
    explicit Preferences(std::filesystem::path file = {});

    // The values a preference document holds, or why it is not one.
    static Result<Values> Parse(std::span<const uint8_t> bytes);

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    // An integer key whose value must lie in min to max. A value outside is damage: the file as it was is
    // kept aside (never deleted), the key is dropped, the rest saved again, and `defaultValue` given.
    int GetIntInRange(const std::string& key, int defaultValue, int min, int max);
    // An integer key has no text: it reads as "".
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    // Every change is written at once; a failed write is logged and the value is kept in memory.
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::filesystem::path& file() const { return file_; }

  private:
    void Load();
    void Save() const;
    Result<std::filesystem::path> KeepCopyAside() const;

    std::filesystem::path file_;
    Values values_;
    bool keepOff_ = false;  // the file on disk is damaged and could not be moved aside
};

}  // namespace dogbed

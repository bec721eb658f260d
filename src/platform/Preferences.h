// The key-value preference store: integer and string values kept in one file in the data folder.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace dogbed {

class Preferences {
  public:
    // Loads the store from the file; a missing file is an empty store, a damaged one is reported,
    // set aside (never deleted) and replaced by an empty store.
    explicit Preferences(std::filesystem::path file = {});

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    // An integer key has no text: it reads as "".
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    // Every change is written at once; a failed write is logged and the value is kept in memory.
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::filesystem::path& file() const { return file_; }

  private:
    using Value = std::variant<int, std::string>;
    void Load();
    void Save() const;

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
};

}  // namespace dogbed

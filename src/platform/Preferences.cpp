// Preferences persisted as a small JSON document, replaced atomically on every change.
#include "platform/Preferences.h"

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace dogbed {
namespace {

// Keeps a map of integers and strings in step with a versioned JSON file. The constructor loads
// the file once; after that the getters read only the map, while each change goes to the map first
// and is then saved by writing the whole document anew. A store with an empty file name lives in
// memory alone, since both loading and saving are skipped.
constexpr int kFormatVersion = 1;

// An integer of the document that an int holds. Unsigned values are compared as unsigned: above the
// signed 64-bit range they would read back as negative numbers.
bool FitsInt32(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= uint64_t{INT32_MAX};
    return value.is_number_integer() && value.get<int64_t>() >= INT32_MIN &&
           value.get<int64_t>() <= INT32_MAX;
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    if (!file_.empty()) Load();
}

void Preferences::Load() {
    auto bytes = Files::Read(file_);
    if (!bytes) return;
    try {
        auto doc = nlohmann::json::parse(bytes->begin(), bytes->end());
        // A missing version reads as 0 and so fails the test. A missing "values" is inserted as
        // null by operator[], which is not an object either.
        if (!doc.is_object() || doc.value("version", 0) != kFormatVersion || !doc["values"].is_object())
            throw std::runtime_error("not a preference document");
        std::map<std::string, Value> loaded;
        for (const auto& [key, value] : doc["values"].items()) {
            if (FitsInt32(value))
                loaded[key] = value.get<int>();
            else if (value.is_string())
                loaded[key] = value.get<std::string>();
            else
                throw std::runtime_error("key \"" + key + "\" holds neither an integer nor a string");
        }
        // Taken over only after each entry has passed: with {"a": 1, "b": 2.5} the loop throws at
        // b, and a is not kept either.
        values_ = std::move(loaded);
    } catch (const std::exception& e) {
        auto aside = Files::SetAside(file_);
        Log::Error("preferences " + file_.string() + " are damaged (" + e.what() + "); kept as " +
                   (aside ? aside->string() : std::string("(could not move)")) + ", starting with none");
        values_.clear();
    }
}

void Preferences::Save() const {
    if (file_.empty()) return;
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        // The visitor stores whichever type the variant holds, so an int becomes a JSON number and
        // a string a JSON string, the two kinds Load accepts.
        std::visit([&, &k = key](const auto& v) { values[k] = v; }, value);
    }
    nlohmann::json doc = {{"version", kFormatVersion}, {"values", values}};
    std::string error;
    if (!Files::WriteAtomic(file_, doc.dump(1), &error)) Log::Error("cannot save preferences: " + error);
}

bool Preferences::HasKey(const std::string& key) const {
    return values_.contains(key);
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* value = std::get_if<int>(&it->second)) return *value;
    // The key holds text, which counts as having no integer.
    return defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    return "";
}

void Preferences::SetInt(const std::string& key, int value) {
    values_[key] = value;
    Save();
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    Save();
}

void Preferences::DeleteKey(const std::string& key) {
    // An absent key changes nothing, so the file is not rewritten.
    if (values_.erase(key) > 0) Save();
}

void Preferences::DeleteAll() {
    values_.clear();
    Save();
}

}  // namespace dogbed

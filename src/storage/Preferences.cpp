// Preferences persisted as a small JSON document, replaced atomically on every change.
#include "storage/Preferences.h"

#include <nlohmann/json.hpp>

#include "storage/Files.h"
#include "storage/FolderLock.h"
#include "storage/JsonDocument.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// Holds integer and string preferences in memory and mirrors them to a versioned JSON file. The
// constructor loads the file; after that a setter changes values_, marks the key in changed_ and
// calls Save. Save takes the folder's lock, has MergeWithFile lay the marked changes over a fresh
// read of the file, writes the result and makes it the new memory. The marks are cleared after a
// successful write, so a failed one is tried again with the next change.
constexpr int kFormatVersion = 1;

// An integer of the document that an int holds. Unsigned values are compared as unsigned: above the
// signed 64-bit range they would read back as negative numbers.
bool FitsInt32(const nlohmann::json& value) {
    // Tested first because the library counts unsigned numbers as integers too:
    // 18446744073709551615 would read as -1 in the signed test and pass.
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= uint64_t{INT32_MAX};
    return value.is_number_integer() && value.get<int64_t>() >= INT32_MIN &&
           value.get<int64_t>() <= INT32_MAX;
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    // An empty path gives a store held in memory: nothing is loaded and Save returns at once.
    if (!file_.empty()) Load();
}

// All or nothing: a single bad value, such as 1.5, true or 2147483648, rejects the whole document,
// so no caller sees half of it.
Result<Preferences::Values> Preferences::Parse(std::span<const uint8_t> bytes) {
    Result<nlohmann::json> parsed = ParseJsonDocument(bytes, ReadLimit::kPreferences);
    if (!parsed) return Damaged(parsed.error().message);
    const nlohmann::json doc = std::move(*parsed);
    // The document is const, so [] must not be used on an absent key; each contains test has to
    // stand before its lookup.
    if (!doc.is_object() || !doc.contains("version") || doc["version"] != kFormatVersion ||
        !doc.contains("values") || !doc["values"].is_object())
        return Damaged("not a preference document");
    Values loaded;
    for (const auto& [key, value] : doc["values"].items()) {
        if (FitsInt32(value))
            loaded[key] = value.get<int>();
        else if (value.is_string())
            loaded[key] = value.get<std::string>();
        else
            return Damaged("key \"" + key + "\" holds neither an integer nor a string");
    }
    return loaded;
}

void Preferences::Load() {
    // Read and parse failures come out as one Result, so the code below treats them alike, apart
    // from a missing file.
    Result<Values> loaded = [&]() -> Result<Values> {
        Result<Bytes> bytes = Files::Read(file_, ReadLimit::kPreferences, Links::Refuse);
        if (!bytes) return bytes.error();
        return Parse(*bytes);
    }();
    values_.clear();
    if (loaded) {
        values_ = std::move(*loaded);
        return;
    }
    if (loaded.error().kind == ErrorKind::Missing) return;
    Result<std::filesystem::path> aside = Files::SetAside(file_);
    keepOff_ = !aside;
    Log::Error("preferences " + file_.string() + " are damaged (" + loaded.error().message + "); " +
               (aside ? "kept as " + aside->string() + ", starting with none"
                      : aside.error().message + ", so they are used from memory and not saved"));
}

void Preferences::Save() {
    if (file_.empty() || keepOff_) return;
    // The lock is a local, so it is held through the read, the merge and the write; released
    // earlier, it would let another program's save fall between them and be lost.
    Result<FolderLock> lock = FolderLock::Take(file_.has_parent_path() ? file_.parent_path() : ".");
    Result<Values> merged = lock ? MergeWithFile() : Result<Values>(lock.error());
    if (!merged) {
        Log::Error("cannot save preferences: " + merged.error().message);
        return;
    }
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : *merged) {
        std::visit([&, &k = key](const auto& v) { values[k] = v; }, value);
    }
    nlohmann::json doc = {{"version", kFormatVersion}, {"values", values}};
    if (Status saved = Files::WriteAtomic(file_, doc.dump(1)); !saved) {
        Log::Error("cannot save preferences: " + saved.error().message);
        return;
    }
    values_ = std::move(*merged);
    changed_.clear();
    changedAll_ = false;
}

Result<Preferences::Values> Preferences::MergeWithFile() const {
    Values merged;
    Result<Bytes> bytes = Files::Read(file_, ReadLimit::kPreferences, Links::Refuse);
    Result<Values> stored = bytes ? Parse(*bytes) : Result<Values>(bytes.error());
    if (stored) {
        if (!changedAll_) merged = std::move(*stored);
    } else if (stored.error().kind != ErrorKind::Missing) {
        // Damaged since it was loaded: kept aside, never written over, and this store's values go in.
        Result<std::filesystem::path> aside = Files::SetAside(file_);
        if (!aside)
            return Error{ErrorKind::WriteFailed,
                         "the file " + stored.error().message + " and " + aside.error().message};
        Log::Error("preferences " + file_.string() + " were damaged (" + stored.error().message +
                   "); kept as " + aside->string());
        // A damaged file offers nothing to merge with, so all of memory is written, not just the
        // marked keys.
        return values_;
    }
    // A marked key absent from memory was deleted here, so it leaves the result too. With {a:1,
    // b:2, c:3} in the file, a set to 5 and b deleted here, the result is {a:5, c:3}.
    auto Put = [&](const std::string& key) {
        auto mine = values_.find(key);
        if (mine == values_.end()) {
            merged.erase(key);
            return;
        }
        auto theirs = merged.find(key);
        std::optional<Value> joined;
        if (theirs != merged.end() && mergeRule_) joined = mergeRule_(key, mine->second, theirs->second);
        merged[key] = joined ? *joined : mine->second;
    };
    if (changedAll_) {
        for (const auto& [key, value] : values_) merged[key] = value;
    } else {
        for (const std::string& key : changed_) Put(key);
    }
    return merged;
}

bool Preferences::HasKey(const std::string& key) const {
    return values_.contains(key);
}

std::vector<std::string> Preferences::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : values_) keys.push_back(key);
    return keys;
}

// A text under the key gives the default, unlike GetString, which reads an integer as "" whatever
// default is passed.
int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* value = std::get_if<int>(&it->second)) return *value;
    return defaultValue;
}

// Both bounds are allowed: for 0 to 10, 10 is returned and 11 is dropped. A missing key is no
// damage, and the default is not range-tested.
int Preferences::GetIntInRange(const std::string& key, int defaultValue, int min, int max) {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    if (value && *value >= min && *value <= max) return *value;
    std::string what = value ? std::to_string(*value) : "a text";
    // Kept aside by a copy: the good values stay in the file that replaces it.
    Result<std::filesystem::path> aside =
        file_.empty() || keepOff_ ? Result<std::filesystem::path>(Error{}) : KeepCopyAside();
    Log::Error("preference " + key + " holds " + what + ", not " + std::to_string(min) + " to " +
               std::to_string(max) + "; it is dropped" +
               (aside ? " (the file is kept as " + aside->string() + ")" : ""));
    values_.erase(it);
    // Without the mark, the merge in Save would bring the bad value back from the file.
    changed_.insert(key);
    Save();
    return defaultValue;
}

Result<std::filesystem::path> Preferences::KeepCopyAside() const {
    Result<Bytes> bytes = Files::Read(file_, ReadLimit::kPreferences, Links::Refuse);
    if (!bytes) return bytes.error();
    return Files::KeepAside(file_, *bytes);
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    return "";
}

// After Save the value held can differ from the one passed, when the merge rule joined it with the
// file's.
void Preferences::SetInt(const std::string& key, int value) {
    values_[key] = value;
    changed_.insert(key);
    Save();
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    changed_.insert(key);
    Save();
}

void Preferences::DeleteKey(const std::string& key) {
    if (values_.erase(key) == 0) return;
    changed_.insert(key);
    Save();
}

void Preferences::DeleteAll() {
    values_.clear();
    // Stands in for marking each key; older marks may remain in changed_, but the merge ignores
    // them while this flag is set.
    changedAll_ = true;
    Save();
}

}  // namespace dogbed

// CloudExtra: the extra saved game's JSON record, read with care (it comes from the network) and merged.
#include "game/state/CloudExtra.h"

#include <algorithm>

#include "game/state/HeartsRecord.h"
#include "game/state/StreakFile.h"
#include "rules/SetSize.h"
#include "storage/JsonDocument.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

using nlohmann::json;

// A set's hearts are a digit a level; well past any set's length is damage.
constexpr size_t kMaxHeartsLength = 4 * kLevelsPerSet;
// 3 × 1,048,576 = 3,145,728 bytes.
constexpr size_t kMaxRecordBytes = 3 << 20;

void Dropped(const std::string& what, const std::string& why) {
    Log::Warning(std::string("cloud saved game ") + CloudExtra::kSaveName + ": " + what + " " + why +
                 "; it is left out");
}

// Takes the entries one by one: an out-of-range count is logged and skipped while its neighbours
// still load. `kLevelsPerSet` itself is accepted, since that is the count of a set won to its end.
void ReadProgress(const json& section, CloudExtra& out) {
    if (!section.is_object()) return Dropped("the progress", "is not a section");
    for (const auto& [name, value] : section.items()) {
        // The type is tested first because get throws on a string, for one; the range is then
        // checked in 64 bits, before the value is narrowed to int32_t.
        if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > kLevelsPerSet)
            Dropped("the progress of " + name, "is not 0 to " + std::to_string(kLevelsPerSet));
        else
            out.progress[name] = value.get<int32_t>();
    }
}

void ReadHearts(const json& section, CloudExtra& out) {
    if (!section.is_object()) return Dropped("the hearts", "are not a section");
    for (const auto& [key, value] : section.items()) {
        // get_ref measures the string without copying it and throws on any other type, so
        // is_string has to come first.
        if (!IsHeartsKey(key) || !value.is_string() ||
            value.get_ref<const std::string&>().size() > kMaxHeartsLength)
            Dropped("the hearts " + key, "are not a set's hearts");
        else
            out.hearts[key] = CloudExtra::PlainHearts(value.get<std::string>());
    }
}

// Flattens the section into the integer list StreakFile::Decode takes: 1, streak, best, streakDay,
// then the solved days. The header's sample becomes 1, 3, 5, 358, 350, 356, 357, 358. Unlike
// progress and hearts this is all or nothing: one bad value leaves `out.daily` as it was.
void ReadDaily(const json& section, CloudExtra& out) {
    std::vector<int32_t> values = {1};
    bool ok = section.is_object();
    for (const char* key : {"streak", "best", "streakDay"}) {
        // Once `ok` is false nothing more is looked up, which matters because operator[] on a
        // const json with an absent key is undefined behaviour. INT32_MIN must pass: it is kNoDay,
        // the streakDay of a record without a streak.
        ok = ok && section.contains(key) && section[key].is_number_integer() &&
             section[key].get<int64_t>() >= INT32_MIN && section[key].get<int64_t>() <= INT32_MAX;
        if (ok) values.push_back(section[key].get<int32_t>());
    }
    ok = ok && section.contains("solvedDays") && section["solvedDays"].is_array() &&
         section["solvedDays"].size() <= DailyStreak::kMaxSolvedDays;
    if (ok) {
        for (const json& day : section["solvedDays"]) {
            ok = ok && day.is_number_integer() && day.get<int64_t>() >= INT32_MIN &&
                 day.get<int64_t>() <= INT32_MAX;
            if (ok) values.push_back(day.get<int32_t>());
        }
    }
    std::optional<DailyStreak> daily = ok ? StreakFile::Decode(values) : std::nullopt;
    if (!daily) return Dropped("the daily record", "does not hang together");
    out.daily = std::move(*daily);
}

}  // namespace

std::string CloudExtra::PlainHearts(std::string_view record) {
    std::string plain = BestOfHearts(record, "");
    // "3320" becomes "332". With nothing but zeros find_last_not_of gives npos, and npos + 1 wraps
    // to 0, so the whole string is erased.
    plain.erase(plain.find_last_not_of('0') + 1);
    return plain;
}

CloudExtra CloudExtra::Merge(const CloudExtra& a, const CloudExtra& b) {
    CloudExtra merged = a;
    // operator[] starts a name that only `b` has at 0: 12 against 9 gives 12, and a missing name
    // against 9 gives 9.
    for (const auto& [name, won] : b.progress) merged.progress[name] = std::max(merged.progress[name], won);
    for (const auto& [key, record] : b.hearts)
        merged.hearts[key] = PlainHearts(BestOfHearts(merged.hearts[key], record));
    merged.daily = DailyStreak::Merge(a.daily, b.daily);
    for (const auto& [name, section] : b.otherSections.items())
        if (!merged.otherSections.contains(name)) merged.otherSections[name] = section;
    return merged;
}

Result<CloudExtra> CloudExtra::Decode(std::span<const uint8_t> bytes) {
    CloudExtra extra;
    if (bytes.empty()) return extra;
    // A record is a few kilobytes; the limit is the one the service puts on any saved game.
    Result<json> parsed = ParseJsonDocument(bytes, kMaxRecordBytes);
    if (!parsed) return parsed.error();
    json doc = std::move(*parsed);
    if (!doc.is_object()) return Damaged("not a JSON document");
    if (!doc.contains("format") || doc["format"] != kFormat) return Damaged("not a record of format 1");
    for (const auto& [name, section] : doc.items()) {
        if (name == "format")
            continue;
        else if (name == "progress")
            ReadProgress(section, extra);
        else if (name == "hearts")
            ReadHearts(section, extra);
        else if (name == "daily")
            ReadDaily(section, extra);
        else
            extra.otherSections[name] = section;
    }
    return extra;
}

std::string CloudExtra::Encode() const {
    // Starting from the unknown sections and writing the known ones over them means that a name
    // present in both ends with this struct's own value.
    json doc = otherSections;
    doc["format"] = kFormat;
    doc["progress"] = progress;
    doc["hearts"] = hearts;
    doc["daily"] = {{"streak", daily.streak},
                    {"best", daily.best},
                    {"streakDay", daily.streakDay},
                    {"solvedDays", daily.solvedDays}};
    return doc.dump();
}

}  // namespace dogbed

// CloudExtra: the record of the second cloud saved game, "SAVE_EXTRA": what a player keeps besides the five
// values of "SAVE_DATA" (which stays exactly as it is), so that stars and the daily streak follow them to a
// new phone. A JSON document of sections, each merged as the local files are:
//   {"format": 1,
//    "progress": {"Twist": 12},                 a set's levels won in order, by name: the larger wins
//    "hearts": {"Hearts0": "3320...", ...},     a set's hearts by its preference key: the better per level
//    "daily": {"streak": 3, "best": 5, "streakDay": 358, "solvedDays": [350, 356, 357, 358]}}
// A set added later puts its progress and hearts under a name of its own, and needs no change here. A
// section this game does not know is kept as it was found, so an older game never drops a newer one's.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/Result.h"
#include "game/state/DailyStreak.h"

namespace dogbed {

struct CloudExtra {
    static constexpr const char* kSaveName = "SAVE_EXTRA";
    static constexpr int kFormat = 1;

    std::map<std::string, int32_t> progress;
    std::map<std::string, std::string> hearts;
    DailyStreak daily;
    nlohmann::json otherSections = nlohmann::json::object();

    // Both records' sections joined: the progress of each set by the larger value, the hearts by the better
    // per level, the daily records as DailyStreak::Merge joins them; unknown sections from `b` where `a`
    // has none of that name.
    static CloudExtra Merge(const CloudExtra& a, const CloudExtra& b);

    // The record in the saved game's bytes. No bytes (a saved game not written yet) is an empty record;
    // bytes that are not a record are Damaged. A known section that does not hang together (a progress
    // out of range, a daily record that RecordSolve could not have left) is dropped with the reason
    // logged, and the rest is used.
    static Result<CloudExtra> Decode(std::span<const uint8_t> bytes);
    std::string Encode() const;

    // A set's hearts as the record keeps them: a digit a level, without the levels after the last one
    // that has any (so a record compares equal however many empty levels it was padded with).
    static std::string PlainHearts(std::string_view record);

    friend bool operator==(const CloudExtra&, const CloudExtra&) = default;
};

}  // namespace dogbed

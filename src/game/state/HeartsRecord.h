// HeartsRecord: the best hearts a player earned on each level of a set, as it is kept (one preference
// string per set, "Hearts" and the set's name: "Hearts0" easy, "Hearts1" medium, "Hearts2" hard; a digit a
// level, '0' where nothing was recorded) and how two such records of one player come together: on two
// games sharing a data folder, and from the cloud's extra saved game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "storage/Preferences.h"

namespace dogbed {

inline constexpr int32_t kMostHearts = 3;

// The hearts stored for the level; anything but a digit 1 to kMostHearts (a damaged record) counts as none.
int32_t HeartsAt(std::string_view record, int32_t level);
// Whether a preference key holds a set's hearts. A set added later keeps its hearts under a key of the
// same form, and they merge as these do.
bool IsHeartsKey(std::string_view key);
// Two records of one set as one: the better of the two for every level.
std::string BestOfHearts(std::string_view a, std::string_view b);
// The preference store's merge rule: the hearts keys keep the better of both records, level by level;
// no rule for any other key.
std::optional<Preferences::Value> MergeHeartsPreference(const std::string& key,
                                                        const Preferences::Value& mine,
                                                        const Preferences::Value& theirs);

}  // namespace dogbed

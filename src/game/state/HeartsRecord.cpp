// HeartsRecord: reading a stored level's hearts and merging two records.
#include "game/state/HeartsRecord.h"

#include <algorithm>
#include <variant>

namespace dogbed {

int32_t HeartsAt(std::string_view record, int32_t level) {
    // A level past the end reads as 0, which lets BestOfHearts compare records of different
    // lengths.
    if (level < 0 || static_cast<size_t>(level) >= record.size()) return 0;
    char c = record[static_cast<size_t>(level)];
    return c >= '1' && c <= '0' + kMostHearts ? c - '0' : 0;
}

bool IsHeartsKey(std::string_view key) {
    return key.starts_with("Hearts");
}

std::string BestOfHearts(std::string_view a, std::string_view b) {
    // As long as the longer record, so no level's hearts are cut off. For example, "31" and "102"
    // give "312".
    std::string best(std::max(a.size(), b.size()), '0');
    for (size_t i = 0; i < best.size(); ++i) {
        const auto level = static_cast<int32_t>(i);
        // Going through HeartsAt also cleans the result: a character outside the valid digits is
        // written back as '0' unless the other record has hearts there.
        best[i] = static_cast<char>('0' + std::max(HeartsAt(a, level), HeartsAt(b, level)));
    }
    return best;
}

std::optional<Preferences::Value> MergeHeartsPreference(const std::string& key,
                                                        const Preferences::Value& mine,
                                                        const Preferences::Value& theirs) {
    const auto* a = std::get_if<std::string>(&mine);
    const auto* b = std::get_if<std::string>(&theirs);
    // Both values must be strings, since get_if gives null for any other type held.
    if (!IsHeartsKey(key) || !a || !b) return std::nullopt;
    return BestOfHearts(*a, *b);
}

}  // namespace dogbed

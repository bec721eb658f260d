// LevelHearts: the hearts a win earns and the per-level best in the preference store.
#include "game/screens/LevelHearts.h"

#include <algorithm>
#include <string>

#include "engine/UI.h"
#include "rules/Level.h"
#include "rules/SetSize.h"
#include "storage/Preferences.h"

namespace dogbed {
namespace {

std::string KeyOf(int32_t set) {
    return "Hearts" + SetSuffix(set);
}

// The Twist set is the last valid set, and levels count from 0.
bool Valid(int32_t set, int32_t level) {
    return set >= 0 && set <= kTwistSet && level >= 0 && level < kLevelsPerSet;
}

}  // namespace

std::string HintsUsedText(int32_t hintsTaken) {
    if (hintsTaken <= 0) return "No hints used";
    return std::to_string(hintsTaken) + (hintsTaken == 1 ? " hint used" : " hints used");
}

// A win is worth at least one heart however many hints were taken, and a negative count earns no
// more than the most.
int32_t HeartsForHints(int32_t hintsTaken) {
    return std::clamp(kMostHearts - hintsTaken, 1, kMostHearts);
}

int32_t BestHearts(const Preferences& prefs, int32_t set, int32_t level) {
    if (!Valid(set, level)) return 0;
    return HeartsAt(prefs.GetString(KeyOf(set)), level);
}

// A set's record is one string with a digit per level, the level being the index. Only a better
// result is written: with 2 stored, a win of 1 or 2 returns early and leaves the preference
// untouched.
void RecordHearts(Preferences& prefs, int32_t set, int32_t level, int32_t hearts) {
    if (!Valid(set, level) || hearts < 1 || hearts > kMostHearts) return;
    std::string record = prefs.GetString(KeyOf(set));
    if (HeartsAt(record, level) >= hearts) return;
    // Pads an empty or short record with zeros, so that the write at the level's index below stays
    // inside the string.
    record.resize(kLevelsPerSet, '0');
    for (char& c : record) {
        // Characters outside the heart digits become 0, so the whole record is well formed when it
        // is saved.
        if (c < '0' || c > '0' + kMostHearts) c = '0';
    }
    record[static_cast<size_t>(level)] = static_cast<char>('0' + hearts);
    prefs.SetString(KeyOf(set), record);
}

int32_t SetHearts(const Preferences& prefs, int32_t set) {
    const std::string record = prefs.GetString(KeyOf(set));
    int32_t total = 0;
    for (int32_t level = 0; level < kLevelsPerSet; ++level) total += HeartsAt(record, level);
    return total;
}

constexpr glm::vec4 kEarnedHeart{1.0f};
constexpr glm::vec4 kMissedHeart{0.42f, 0.34f, 0.32f, 0.30f};

// Slots fill from the first: with 2 earned, slots 0 and 1 are painted as earned and slot 2 as
// missed. Empty slots are skipped.
void PaintHearts(const std::array<Image*, 3>& hearts, int32_t earned) {
    for (size_t k = 0; k < hearts.size(); ++k) {
        if (hearts[k]) hearts[k]->color = static_cast<int32_t>(k) < earned ? kEarnedHeart : kMissedHeart;
    }
}

}  // namespace dogbed

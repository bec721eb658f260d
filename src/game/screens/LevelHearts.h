// LevelHearts: what a won level is worth. Three hearts with no hint taken, two with one, one with more;
// the best a player earned on each level is kept in one preference string per level set ("Hearts0" easy,
// "Hearts1" medium, "Hearts2" hard, "HeartsT" Twist), a digit a level, '0' where nothing was recorded.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/state/HeartsRecord.h"

namespace dogbed {

class Image;
class Preferences;

int32_t HeartsForHints(int32_t hintsTaken);
// What the win panel says the hearts were given for: "No hints used", "1 hint used", "2 hints used".
std::string HintsUsedText(int32_t hintsTaken);

// The best hearts recorded for level `level` (0 to 299) of level set `set` (0 to 2, 3 Twist); 0 for none.
int32_t BestHearts(const Preferences& prefs, int32_t set, int32_t level);
// Keeps `hearts` for the level when it beats the best so far.
void RecordHearts(Preferences& prefs, int32_t set, int32_t level, int32_t hearts);
// Every level's best hearts in the set added up.
int32_t SetHearts(const Preferences& prefs, int32_t set);

// Three hearts on a panel: the `earned` ones drawn in full, the others dimmed.
void PaintHearts(const std::array<Image*, 3>& hearts, int32_t earned);

}  // namespace dogbed

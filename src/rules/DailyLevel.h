// DailyLevel: the level of a calendar day, made on the device from the date alone and the same on every
// machine and build: the generator's hard-set tiling seeded with the day, the level search's proof of one
// solution, the rule tiers, and a tray order chosen with whole numbers only.
#pragma once

#include <cstdint>
#include <span>

#include "base/Calendar.h"
#include "rules/Level.h"

namespace dogbed {

// Day 0 of the daily puzzles.
inline constexpr CivilDate kFirstDailyDate{2026, 1, 1};

// The days from kFirstDailyDate to `date` (negative before it): the generator's seed for that day.
int64_t DailyNumber(const CivilDate& date);

// A daily level has this many dogs, on the hard set's 6 x 6 bed.
inline constexpr int32_t kDailyMinPieces = 7;
inline constexpr int32_t kDailyMaxPieces = 10;

// The level of `date`: exactly one solution, 7 to 10 pieces, rule tier 1 or 2, and a tray that fits the
// screens we ship for. Its records lie at their solution places in the tray's order. Throws
// std::runtime_error in the (never seen) case that no such level turns up within the attempts allowed.
Level MakeDailyLevel(const CivilDate& date);

// Whether the records, in this order, make a tray that fits every screen of TrayScreens under a 6 x 6
// bed, worked out in whole numbers (1/200 of a unit), so the answer never depends on how a machine rounds.
// It follows the game's tray layout and TrayProblems exactly; the tests hold the two side by side.
bool DailyTrayFits(std::span<const Block> pieces);

}  // namespace dogbed

// TwistTurns: the turn each dog of a Twist level rests in before the player turns it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "codec/Block.h"
#include "rules/BoardGeometry.h"
#include "rules/Level.h"

namespace dogbed {

// The turn a record of a Twist level starts in: one that looks unlike its solution's turn (and, where
// its kind leaves a choice, unlike the solution turns of every other dog of its kind, so no dog starts
// looking solved). A kind that looks the same in every turn (the square, the plus, one cell) keeps its
// turn. Worked out from the level alone, so the same level always starts the same way, whatever the
// order of its records.
int32_t StartTurn(const GridString& grid, std::span<const Block> pieces, size_t index);

// The records as they rest in the tray: each in its start turn, its solution point unchanged.
std::vector<Block> StartingTray(const GridString& grid, std::span<const Block> pieces);

// The tray of a level of a set as the game lays it out: the records themselves, or for the Twist set the
// records in their start turns.
std::vector<Block> TrayOf(int32_t set, const Level& level);

// The size set whose look and tray a level of a set takes: its own, or for the Twist set the size set of
// its board's size (the hard set's for a board of no size set's size).
int32_t LookSetOf(int32_t set, const GridString& grid);

}  // namespace dogbed

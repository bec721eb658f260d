// LevelCheck: validates the levels of a size set, one line per problem found. Reading them from a folder
// is the editor side's (editor/LevelFolder.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rules/Level.h"
#include "rules/SetSize.h"

namespace dogbed {

inline constexpr int32_t kMaxPieces = 10;

// The file names of a level set's grid list and piece set list (dataGrids0.txt ... dataGridsT.txt).
std::string GridFileName(int32_t sizeSet);
std::string BlockFileName(int32_t sizeSet);

// What is wrong with one level of a set: its board is not the set's, its records are not 1 to 10
// pieces of known kinds turned 0 to 3 times that cover the free cells exactly, it has more than one
// solution (for the Twist set: when every dog may lie in any turn), or its tray does not fit (for the
// Twist set: with the dogs in their start turns). Each problem is one line without the level's name.
std::vector<std::string> LevelProblems(int32_t sizeSet, const Level& level);

// Whether the records cover the board's free cells exactly, each on whole cells: one line per record that
// does not, and one for the cells left uncovered.
std::vector<std::string> CoverProblems(const Level& level);

// The problems of a whole size set given its two files' bytes: files that do not decode, lists of the
// wrong length, entries that are missing or do not parse, the problems of each level, and levels that
// repeat a bed, a piece set, or another level turned or mirrored.
std::vector<std::string> CheckLevelSet(int32_t sizeSet, std::span<const uint8_t> gridBytes,
                                       std::span<const uint8_t> blockBytes);

// The levels of a size set's two files, one slot per entry; a slot stays empty (with its problem
// recorded) when the entry is missing or does not parse.
std::vector<std::optional<Level>> DecodeSet(int32_t sizeSet, std::span<const uint8_t> gridBytes,
                                            std::span<const uint8_t> blockBytes,
                                            std::vector<std::string>& problems);

}  // namespace dogbed

// LevelCheck: validates the shipped level assets, one line per problem found.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tools/Level.h"

namespace dogbed {

inline constexpr int32_t kSetSize = 300;
inline constexpr int32_t kMaxPieces = 10;

// The file names of a size set's grid list and piece set list.
std::string GridFileName(int32_t sizeSet);
std::string BlockFileName(int32_t sizeSet);

// What is wrong with one level of a size set: its board is not the set's, its records are not 1 to 10
// pieces of known kinds turned 0 to 3 times that cover the free cells exactly, it has more than one
// solution, or its tray does not fit. Each problem is one line without the level's name.
std::vector<std::string> LevelProblems(int32_t sizeSet, const Level& level);

// Whether the records cover the board's free cells exactly, each on whole cells: one line per record that
// does not, and one for the cells left uncovered.
std::vector<std::string> CoverProblems(const Level& level);

// The problems of a whole size set given its two files' bytes: files that do not decode, lists of the
// wrong length, entries that are missing or do not parse, the problems of each level, and levels that
// repeat a bed, a piece set, or another level turned or mirrored.
std::vector<std::string> CheckLevelSet(int32_t sizeSet, std::span<const uint8_t> gridBytes,
                                       std::span<const uint8_t> blockBytes);

// The three size sets in a folder.
std::vector<std::string> CheckLevelFolder(const std::filesystem::path& folder);

// The grades of every level of the three size sets in a folder, checked against the ordering rules of
// a set (DifficultyProblems). Slower than the checks above: it runs the rule-based solver on each level.
std::vector<std::string> CheckGrades(const std::filesystem::path& folder);

// A level set file (a regular file of at most 4 MiB), or why it cannot be read.
Result<Bytes> ReadLevelFile(const std::filesystem::path& path);

// The levels of a size set in a folder, in order; what cannot be read, decoded or parsed is left out and
// said in `problems`.
std::vector<Level> ReadLevelSet(const std::filesystem::path& folder, int32_t sizeSet,
                                std::vector<std::string>& problems);

}  // namespace dogbed

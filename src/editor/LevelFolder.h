// LevelFolder: the level set files of a folder read through the file layer and checked by the rules.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "rules/Level.h"
#include "storage/Files.h"

namespace dogbed {

// The four level sets in a folder.
std::vector<std::string> CheckLevelFolder(const std::filesystem::path& folder);

// The grades of every level of the four level sets in a folder, checked against the ordering rules of
// a set (DifficultyProblems). Slower than CheckLevelFolder: it runs the rule-based solver on each level.
std::vector<std::string> CheckGrades(const std::filesystem::path& folder);

// A level set file (a regular file of at most 4 MiB), or why it cannot be read.
Result<Bytes> ReadLevelFile(const std::filesystem::path& path);

// The levels of a size set in a folder, in order; what cannot be read, decoded or parsed is left out and
// said in `problems`.
std::vector<Level> ReadLevelSet(const std::filesystem::path& folder, int32_t sizeSet,
                                std::vector<std::string>& problems);

}  // namespace dogbed

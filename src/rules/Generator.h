// Generator: makes a size set of levels with unique solutions, fitting trays and a rising difficulty.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rules/Grader.h"
#include "rules/Level.h"
#include "rules/SetSize.h"

namespace dogbed {

// A small seedable generator whose sequence is the same on every platform and library.
class LevelRandom {
  public:
    explicit LevelRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    // A whole number from 0 to bound - 1; bound must be positive.
    uint32_t Below(uint32_t bound);

  private:
    uint64_t state_;
};

struct GeneratorSettings {
    int32_t sizeSet = 0;  // 0 easy (4 x 4), 1 medium (5 x 5), 2 hard (6 x 6)
    uint64_t seed = 1;
    int32_t levelCount = kLevelsPerSet;
    // Candidate levels made before the set is chosen from them.
    int32_t poolSize = 0;  // 0: a size that suits the set
};

struct GeneratedLevel {
    Level level;
    Grade grade;
};

struct GenerationReport {
    int64_t boards = 0;  // random boards tiled
    int64_t outsidePieceRange = 0;
    int64_t notUnique = 0;
    int64_t repeated = 0;  // bed, piece set or level (up to symmetry) already in the pool
    int64_t trayDoesNotFit = 0;
    int64_t pooled = 0;
    std::array<int64_t, 3> pooledByTier{};
};

// Whether a level is unlike every level already taken (bed, piece set, shape up to symmetry).
using NewLevelTest = std::function<bool(const Level&)>;

// Whether a level whose records give a solution may join a set: the set's piece count range, exactly
// one solution, new by `isNew` (when given), and a tray that fits in some order of the records, which
// it then takes. A rejection is counted in the report.
bool AcceptCandidate(int32_t sizeSet, Level& level, GenerationReport& report, const NewLevelTest& isNew = {});

// A random board of the set tiled at random: its records give a solution, which may not be the only one.
// False (counted in the report) when the tiling has too few or too many pieces for the set. Uses only
// whole numbers and the generator's own random sequence, so a seed gives the same level everywhere.
bool RandomLevel(int32_t sizeSet, LevelRandom& random, Level& out, GenerationReport& report);

// One random candidate level for a size set, or false when it fails AcceptCandidate. The candidate's
// records give its solution; its grade is not set.
bool MakeCandidate(int32_t sizeSet, LevelRandom& random, GeneratedLevel& out, GenerationReport& report,
                   const NewLevelTest& isNew = {});

// The whole set, easiest first. Throws std::runtime_error when the pool cannot supply a set that meets
// the difficulty rules (see the levels' README).
std::vector<GeneratedLevel> GenerateSet(const GeneratorSettings& settings,
                                        GenerationReport* report = nullptr);

// Checks the ordering rules of a finished set and says what breaks them: levels 1 to 50 tier 0, the easy
// set's first level with two or three pieces, and block medians of the node count (blocks of 25) that
// never fall and at most triple from one block to the next.
std::vector<std::string> DifficultyProblems(int32_t sizeSet, const std::vector<Grade>& grades);

// The median node count of each block of 25 levels.
std::vector<uint64_t> BlockMedians(const std::vector<Grade>& grades);

}  // namespace dogbed

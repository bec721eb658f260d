// Grader: how hard a level is, by the reasoning a player needs to solve it.
#pragma once

#include <cstdint>

#include "rules/Level.h"

namespace dogbed {

// Tier 0: forced cells (a cell only one placement can still cover) and forced pieces (a piece with only
// as many places left as it has copies) solve the level. Tier 1: adds one-step elimination, dropping a
// placement when making it and then forcing runs into a contradiction. Tier 2: the level needs deeper
// search than that.
// With free turns a piece's places are those of all its turns.
int32_t RuleTier(const Level& level, Turns turns = Turns::kFixed);

// Easiest first: compare the tier, then the exact search's nodes, then the number of pieces.
struct Grade {
    int32_t tier = 0;
    uint64_t nodes = 0;
    int32_t pieces = 0;

    friend auto operator<=>(const Grade&, const Grade&) = default;
};

// The grade of a level that has exactly one solution; `nodes` is the search's count while proving it.
Grade GradeLevel(const Level& level, Turns turns = Turns::kFixed);

}  // namespace dogbed

// Grader: a rule-based solver (forcing, then one-step elimination) on bitboards.
#include "rules/Grader.h"

#include <bit>
#include <vector>

namespace dogbed {
namespace {

enum class Outcome { Solved, Stuck, Contradiction };

// What a player knows at some point: the covered cells, and for every distinct piece shape the copies
// still to place and the places they could still go.
struct Knowledge {
    CellMask filled = 0;
    CellMask full = 0;
    std::vector<int32_t> remaining;
    std::vector<std::vector<CellMask>> places;

    void Place(size_t piece, CellMask cells) {
        filled |= cells;
        --remaining[piece];
    }

    // Drops every place that overlaps the covered cells, and all places of pieces fully placed.
    void Prune() {
        for (size_t p = 0; p < places.size(); ++p) {
            std::vector<CellMask>& list = places[p];
            if (remaining[p] == 0) {
                list.clear();
                continue;
            }
            std::erase_if(list, [&](CellMask m) { return (m & filled) != 0; });
        }
    }
};

// Forced pieces: a piece whose places are as many as its copies must use all of them.
Outcome ForcePieces(Knowledge& k, bool& changed) {
    for (size_t p = 0; p < k.places.size(); ++p) {
        const auto needed = static_cast<size_t>(k.remaining[p]);
        if (needed == 0) continue;
        if (k.places[p].size() < needed) return Outcome::Contradiction;
        if (k.places[p].size() > needed) continue;
        CellMask all = 0;
        for (CellMask m : k.places[p]) {
            if (all & m) return Outcome::Contradiction;
            all |= m;
        }
        for (CellMask m : std::vector<CellMask>(k.places[p])) k.Place(p, m);
        k.Prune();
        changed = true;
    }
    return Outcome::Stuck;
}

// Forced cells: an empty cell that no place covers is a contradiction, one that a single place covers
// must be covered by it.
Outcome ForceCells(Knowledge& k, bool& changed) {
    CellMask once = 0, twice = 0;
    for (const std::vector<CellMask>& list : k.places) {
        for (CellMask m : list) {
            twice |= once & m;
            once |= m;
        }
    }
    const CellMask empty = k.full & ~k.filled;
    if ((empty & ~once) != 0) return Outcome::Contradiction;
    CellMask single = empty & once & ~twice;
    while (single != 0) {
        const CellMask cell = single & (~single + 1);
        single &= ~cell;
        if (k.filled & cell) continue;
        for (size_t p = 0; p < k.places.size(); ++p) {
            bool placed = false;
            for (CellMask m : k.places[p]) {
                if (m & cell) {
                    k.Place(p, m);
                    placed = true;
                    break;
                }
            }
            if (placed) break;
        }
        k.Prune();
        changed = true;
    }
    return Outcome::Stuck;
}

Outcome Force(Knowledge& k) {
    for (bool changed = true; changed;) {
        changed = false;
        if (k.filled == k.full) return Outcome::Solved;
        if (ForcePieces(k, changed) == Outcome::Contradiction) return Outcome::Contradiction;
        if (k.filled == k.full) return Outcome::Solved;
        if (ForceCells(k, changed) == Outcome::Contradiction) return Outcome::Contradiction;
    }
    return k.filled == k.full ? Outcome::Solved : Outcome::Stuck;
}

// One pass of elimination: each place that forcing proves wrong is dropped. True when any was.
bool Eliminate(Knowledge& k) {
    bool dropped = false;
    for (size_t p = 0; p < k.places.size(); ++p) {
        for (size_t i = 0; i < k.places[p].size();) {
            Knowledge trial = k;
            trial.Place(p, k.places[p][i]);
            trial.Prune();
            if (Force(trial) == Outcome::Contradiction) {
                k.places[p].erase(k.places[p].begin() + static_cast<std::ptrdiff_t>(i));
                dropped = true;
            } else {
                ++i;
            }
        }
    }
    return dropped;
}

Knowledge StartingKnowledge(const Level& level, Turns turns) {
    const LevelCover problem = CoverOfLevel(level, {}, turns);
    Knowledge k;
    const CoverBoard board = CoverBoardOf(level.grid);
    k.full = AllCells(CellCount(board));
    k.filled = board.blocked & k.full;
    k.remaining.resize(problem.members.size());
    k.places.resize(problem.members.size());
    for (size_t p = 0; p < problem.members.size(); ++p) {
        k.remaining[p] = static_cast<int32_t>(problem.members[p].size());
    }
    for (const CoverPlacement& placement : problem.cover.placements()) {
        k.places[static_cast<size_t>(placement.piece)].push_back(placement.cells);
    }
    return k;
}

}  // namespace

int32_t RuleTier(const Level& level, Turns turns) {
    Knowledge k = StartingKnowledge(level, turns);
    Outcome outcome = Force(k);
    if (outcome == Outcome::Solved) return 0;
    while (outcome == Outcome::Stuck && Eliminate(k)) outcome = Force(k);
    return outcome == Outcome::Solved ? 1 : 2;
}

Grade GradeLevel(const Level& level, Turns turns) {
    return {RuleTier(level, turns), DifficultyNodes(level, turns), static_cast<int32_t>(level.pieces.size())};
}

}  // namespace dogbed

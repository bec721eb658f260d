// Generator: random tilings of the bed, kept when unique, new and trays fit; then chosen and ordered.
#include "rules/Generator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>

#include "rules/PieceKinds.h"
#include "rules/TrayFit.h"
#include "rules/TwistTurns.h"

namespace dogbed {
namespace {

// How one kind of random board is made.
struct BoardShape {
    int32_t side;
    int32_t minBlocked, maxBlocked;
    int32_t minPieces, maxPieces;
};

// How a set's random boards are made: its boards, each drawn with its relative chance, and the pool.
struct SetShape {
    // The two lists run in parallel: boardWeights[i] belongs to boards[i], and RandomLevel walks
    // both with one index, so they must have the same length.
    std::vector<BoardShape> boards;
    std::vector<uint32_t> boardWeights;
    // Used when the settings name no pool size of their own.
    int32_t poolSize;
};

// Relative chance of a piece by its number of cells (index 1 to 6).
constexpr std::array<uint32_t, 7> kWeightBySize = {0, 1, 4, 10, 14, 14, 12};

SetShape ShapeOfSet(int32_t sizeSet) {
    switch (sizeSet) {
        case 0:
            // The numbers are side, blocked cells from and to, pieces from and to, both ranges
            // inclusive: a 4 x 4 board with 0 to 4 blocked cells and 2 to 6 pieces.
            return {{{4, 0, 4, 2, 6}}, {1}, 1500};
        case 1:
            return {{{5, 0, 5, 3, 8}}, {1}, 3000};
        case 2:
            return {{{6, 2, 10, 4, 10}}, {1}, 4000};
        case kTwistSet:
            // With every turn allowed, two pieces rarely leave a choice and small boards soon run out of
            // beds: the small boards open the set, the large ones fill most of it.
            return {{{4, 0, 4, 3, 6}, {5, 0, 5, 4, 8}, {6, 2, 10, 5, 10}}, {2, 3, 5}, 3000};
        default:
            throw std::invalid_argument("level sets are 0, 1, 2 and Twist");
    }
}

// AcceptCandidate knows a level by its grid, not by which BoardShape made it, so the limits are
// looked up again by side.
BoardShape ShapeOfBoard(int32_t sizeSet, int32_t side) {
    for (const BoardShape& b : ShapeOfSet(sizeSet).boards) {
        if (b.side == side) return b;
    }
    // With a minimum of 1 and a maximum of 0, each count is either too low or too high, so
    // AcceptCandidate turns the level down without a special case.
    return {side, 0, 0, 1, 0};  // no piece count fits
}

// One way a piece can lie: a kind in the first of its turns that give each distinct shape.
struct Option {
    int32_t type;
    int32_t rotation;
    CellMask cells;
    uint32_t weight;
};

// For every cell, the ways a piece can lie on an empty board of this side with that cell as its lowest.
const std::vector<std::vector<Option>>& OptionsByCell(int32_t side) {
    // Filled once per side and kept for the life of the program. Later insertions do not move the
    // elements of a std::map, so the references handed out stay valid.
    static std::map<int32_t, std::vector<std::vector<Option>>> cache;
    auto found = cache.find(side);
    if (found != cache.end()) return found->second;
    // No cell is blocked here, so one table serves each board of this side; RandomTiling leaves
    // out the options that hit blocked cells.
    const CoverBoard board{side, side, 0};
    std::vector<std::vector<Option>> byCell(static_cast<size_t>(side * side));
    for (int32_t type = 0; type < kPieceKindCount; ++type) {
        std::set<uint64_t> seen;
        const auto size = static_cast<size_t>(PieceKindCells(type).size());
        for (int32_t rotation = 0; rotation < 4; ++rotation) {
            // A turn that repeats an earlier shape is skipped. Otherwise a piece that looks the
            // same in all four turns would be listed four times and drawn with four times its
            // weight.
            if (!seen.insert(ShapeKey(type, rotation)).second) continue;
            for (const CoverPlacement& p : PlacementsOf(board, PieceCells(type, rotation))) {
                byCell[static_cast<size_t>(std::countr_zero(p.cells))].push_back(
                    {type, rotation, p.cells, kWeightBySize[size]});
            }
        }
    }
    return cache.emplace(side, std::move(byCell)).first->second;
}

struct Piece {
    int32_t type;
    int32_t rotation;
    CellMask cells;
};

// Tiles the free cells lowest cell first, each piece drawn by weight among those that fit there.
std::vector<Piece> RandomTiling(int32_t side, CellMask blocked, CellMask full, LevelRandom& random) {
    const std::vector<std::vector<Option>>& options = OptionsByCell(side);
    std::vector<Piece> pieces;
    std::vector<const Option*> fitting;
    for (CellMask filled = blocked; filled != full;) {
        // All cells below this one are filled, so whatever piece covers it must have it as its own
        // lowest cell. That is why the list for this one cell holds all the candidates.
        const auto cell = static_cast<size_t>(std::countr_zero(~filled));
        fitting.clear();
        uint32_t total = 0;
        for (const Option& o : options[cell]) {
            if ((o.cells & filled) == 0 && o.weight > 0) {
                fitting.push_back(&o);
                total += o.weight;
            }
        }
        // A dead end gives up the whole board instead of backtracking. The empty result has fewer
        // pieces than any set allows, so RandomLevel counts it as outside the piece range.
        if (total == 0) return {};
        // A weighted draw: with weights 4, 10 and 14 the total is 28, and a pick of 15 becomes 11
        // after the first option and 1 after the second, which is below 14, so the third is
        // chosen.
        uint32_t pick = random.Below(total);
        const Option* chosen = fitting.back();
        for (const Option* o : fitting) {
            if (pick < o->weight) {
                chosen = o;
                break;
            }
            pick -= o->weight;
        }
        pieces.push_back({chosen->type, chosen->rotation, chosen->cells});
        // Covers at least the lowest free cell, so the loop moves forward on each round and ends.
        filled |= chosen->cells;
    }
    return pieces;
}

// Pieces of one kind and one shape get one turn, drawn among the turns that give that shape, so that
// identical-looking dogs are identical pieces.
void ChooseTurns(std::vector<Piece>& pieces, LevelRandom& random) {
    std::map<std::pair<int32_t, uint64_t>, int32_t> turnOf;
    for (Piece& p : pieces) {
        const uint64_t key = ShapeKey(p.type, p.rotation);
        // try_emplace leaves an existing entry alone, so later pieces of the same kind and shape
        // take the turn drawn for the first one and use up no random number.
        auto [it, added] = turnOf.try_emplace({p.type, key}, p.rotation);
        if (added) {
            // OptionsByCell keeps just the first turn of each shape, so the others can come in
            // only here. If turns 0 and 2 look alike, a piece recorded with turn 0 draws from {0,
            // 2}. The list holds at least the piece's own turn, so Below gets a positive bound,
            // and the covered cells stay right because the shape is the same.
            std::vector<int32_t> same;
            for (int32_t r = 0; r < 4; ++r) {
                if (ShapeKey(p.type, r) == key) same.push_back(r);
            }
            it->second = same[random.Below(static_cast<uint32_t>(same.size()))];
        }
        p.rotation = it->second;
    }
}

// What the pool already holds, as three independent sets of keys.
struct PoolKeys {
    // Must be set before the first Seen or Add, because the keys made for fixed and for free turns
    // are built differently and cannot be compared.
    Turns turns = Turns::kFixed;
    std::set<std::vector<uint64_t>> beds;
    std::set<std::vector<uint64_t>> pieceSets;
    std::set<std::vector<uint64_t>> levels;

    // One match is enough: a level with a new bed is still a repeat when its piece set is already
    // in the pool.
    bool Seen(const Level& level) const {
        const LikenessKeys keys = LikenessOf(level, turns);
        return beds.count(keys.bed) || pieceSets.count(keys.pieces) || levels.count(keys.level);
    }
    // GenerateSet calls this for accepted levels alone, so a rejected board does not use up its
    // bed or its pieces.
    void Add(const Level& level) {
        LikenessKeys keys = LikenessOf(level, turns);
        beds.insert(std::move(keys.bed));
        pieceSets.insert(std::move(keys.pieces));
        levels.insert(std::move(keys.level));
    }
};

}  // namespace

// Unsigned arithmetic wraps the same way on every platform, which keeps the sequence portable.
// Changing a constant, a shift or the order of the steps changes every level that a seed gives.
uint64_t LevelRandom::Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Each call uses one number of the sequence, even for a bound of 1, so adding or removing a call
// shifts all later draws. The remainder favours low results by less than one part in 2^32, as the
// bound has 32 bits.
uint32_t LevelRandom::Below(uint32_t bound) {
    return static_cast<uint32_t>(Next() % bound);
}

// The draws come in a fixed order: board, number of blocked cells, their positions, tiling, turns.
// Reordering them gives other levels for the same seed. `out` is written only on success.
bool RandomLevel(int32_t sizeSet, LevelRandom& random, Level& out, GenerationReport& report) {
    const SetShape set = ShapeOfSet(sizeSet);
    size_t board = 0;
    // A set with a single board shape makes no draw here.
    if (set.boards.size() > 1) {
        uint32_t total = 0;
        for (uint32_t w : set.boardWeights) total += w;
        // With the weights 2, 3 and 5 a pick of 4 loses 2 for the first board, and the remaining 2
        // is below 3, so the second board is taken.
        uint32_t pick = random.Below(total);
        while (pick >= set.boardWeights[board]) pick -= set.boardWeights[board++];
    }
    const BoardShape& shape = set.boards[board];
    const int32_t cells = shape.side * shape.side;
    ++report.boards;
    GridString grid{shape.side, shape.side, {}};
    // The + 1 makes the upper end reachable: for 2 to 10 blocked cells Below(9) gives 0 to 8.
    const auto blockedCount =
        shape.minBlocked +
        static_cast<int32_t>(random.Below(static_cast<uint32_t>(shape.maxBlocked - shape.minBlocked + 1)));
    CellMask blocked = 0;
    // A cell drawn twice sets no new bit, so the loop counts bits rather than draws and goes on
    // until the number is reached. This ends because each board shape blocks fewer cells than the
    // board has.
    while (std::popcount(blocked) < blockedCount)
        blocked |= CellMask{1} << random.Below(static_cast<uint32_t>(cells));
    for (int32_t c = 0; c < cells; ++c) {
        if (blocked & (CellMask{1} << c)) grid.blocked.push_back(c);
    }
    std::vector<Piece> pieces = RandomTiling(shape.side, blocked, AllCells(cells), random);
    // Checked before the turns are drawn, which saves their draws for boards that are no use.
    const auto count = static_cast<int32_t>(pieces.size());
    if (count < shape.minPieces || count > shape.maxPieces) {
        ++report.outsidePieceRange;
        return false;
    }
    ChooseTurns(pieces, random);
    // The pieces are turned from cell masks into records, in the order in which the tiling placed
    // them.
    out = Level{grid, {}};
    for (const Piece& p : pieces)
        out.pieces.push_back(BlockCovering(p.type, p.rotation, p.cells, shape.side));
    return true;
}

bool MakeCandidate(int32_t sizeSet, LevelRandom& random, GeneratedLevel& out, GenerationReport& report,
                   const NewLevelTest& isNew) {
    // Built in a local level, so `out` is left untouched when a test fails.
    Level level;
    if (!RandomLevel(sizeSet, random, level, report)) return false;
    if (!AcceptCandidate(sizeSet, level, report, isNew)) return false;
    out.level = std::move(level);
    return true;
}

// The tests run in this order and stop at the first failure, so a level is counted under one
// reason. The records are reordered only after all tests have passed.
bool AcceptCandidate(int32_t sizeSet, Level& level, GenerationReport& report, const NewLevelTest& isNew) {
    const BoardShape shape = ShapeOfBoard(sizeSet, level.grid.columns);
    const auto count = static_cast<int32_t>(level.pieces.size());
    // ShapeOfBoard looked at the columns alone, so a board that is not square has to be caught
    // here.
    if (level.grid.rows != level.grid.columns || count < shape.minPieces || count > shape.maxPieces) {
        ++report.outsidePieceRange;
        return false;
    }
    // A limit of 2 is enough to tell one solution from several. Comparing with 1 also rejects a
    // level without a solution.
    if (CountSolutions(level, 2, TurnsOfSet(sizeSet)) != 1) {
        ++report.notUnique;
        return false;
    }
    // An empty std::function converts to false, so without a test each level counts as new.
    if (isNew && !isNew(level)) {
        ++report.repeated;
        return false;
    }
    const std::optional<std::vector<int32_t>> order =
        FindTrayOrder(level.grid, TrayOf(sizeSet, level), LookSetOf(sizeSet, level.grid));
    if (!order) {
        ++report.trayDoesNotFit;
        return false;
    }
    // The order holds indexes into the old list, so the new one is built beside it: {2, 0, 1} puts
    // the third record first.
    std::vector<Block> ordered;
    for (int32_t i : *order) ordered.push_back(level.pieces[static_cast<size_t>(i)]);
    level.pieces = std::move(ordered);
    return true;
}

std::vector<uint64_t> BlockMedians(const std::vector<Grade>& grades) {
    std::vector<uint64_t> medians;
    // An incomplete last block is left out: 60 grades give two medians.
    for (size_t start = 0; start + 25 <= grades.size(); start += 25) {
        std::vector<uint64_t> nodes;
        for (size_t i = start; i < start + 25; ++i) nodes.push_back(grades[i].nodes);
        // Puts the 13th smallest of the 25 counts at index 12, with twelve on either side. It
        // works on a copy, so the grades keep their order.
        std::nth_element(nodes.begin(), nodes.begin() + 12, nodes.end());
        medians.push_back(nodes[12]);
    }
    return medians;
}

std::vector<std::string> DifficultyProblems(int32_t sizeSet, const std::vector<Grade>& grades) {
    std::vector<std::string> problems;
    // A shorter list is checked as far as it goes. These 50 levels are the two blocks that
    // TierBlocks reserves for tier 0.
    for (size_t i = 0; i < std::min<size_t>(50, grades.size()); ++i) {
        if (grades[i].tier != 0) problems.push_back("level " + std::to_string(i + 1) + " is not tier 0");
    }
    if (sizeSet == 0 && !grades.empty() && (grades[0].pieces < 2 || grades[0].pieces > 3)) {
        problems.push_back("the first level has " + std::to_string(grades[0].pieces) + " pieces, not 2 or 3");
    }
    const std::vector<uint64_t> medians = BlockMedians(grades);
    for (size_t b = 1; b < medians.size(); ++b) {
        // After a median of 40, a median from 40 to 120 passes, while 39 and 121 are reported.
        if (medians[b] < medians[b - 1] || medians[b] > 3 * medians[b - 1]) {
            problems.push_back("the median node count goes from " + std::to_string(medians[b - 1]) +
                               " in block " + std::to_string(b) + " to " + std::to_string(medians[b]) +
                               " in block " + std::to_string(b + 1));
        }
    }
    return problems;
}

namespace {

// Odd, so a window has a true middle at kBlock / 2 = 12. BlockMedians writes the same 25 and 12
// out as numbers, so both must change together.
constexpr int32_t kBlock = 25;

// How many blocks of 25 each tier gets: at least the first two blocks are tier 0; the hardest tier
// present in the pool ends the set.
std::array<int32_t, 3> TierBlocks(const std::array<std::vector<const GeneratedLevel*>, 3>& byTier,
                                  int32_t blocks) {
    // Counts one block per 50 levels, twice what a block takes, which leaves ChooseSet room to
    // move its windows: 260 levels allow 5 blocks.
    auto usable = [&](int32_t t) {
        return static_cast<int32_t>(byTier[static_cast<size_t>(t)].size()) / (2 * kBlock);
    };
    std::array<int32_t, 3> k{};
    k[2] = std::min(blocks / 3, usable(2));
    // Two blocks are asked for even when tier 0 is too small for them; ChooseSet checks that
    // afterwards.
    k[0] = std::max(2, std::min(blocks / 2, usable(0)));
    // With 12 blocks and room for 14, 4 and 6, the tiers get 6, 2 and 4. A set of one block makes
    // this -1, which ChooseSet refuses.
    k[1] = blocks - k[0] - k[2];
    if (k[1] > usable(1)) {
        // Not enough middle levels: let the outer tiers take more.
        const int32_t missing = k[1] - usable(1);
        k[1] = usable(1);
        // The missing blocks all go to tier 0: with room for just one middle block, 6, 2 and 4
        // become 7, 1 and 4.
        k[0] += missing;
    }
    return k;
}

// Picks a window of 25 consecutive levels (in grade order) per block from the block's tier, so that the
// block's median node count follows a geometric curve from the easiest to the hardest block, never
// falls and never more than triples. Empty when the pool cannot do it.
std::vector<const GeneratedLevel*> ChooseSet(const std::vector<GeneratedLevel>& pool, int32_t levelCount,
                                             std::string& why) {
    // Holds pointers into the pool, which must stay unchanged while they are in use. The pool must
    // be sorted by grade, so that node counts never fall within a tier.
    std::array<std::vector<const GeneratedLevel*>, 3> byTier;
    for (const GeneratedLevel& g : pool) byTier[static_cast<size_t>(g.grade.tier)].push_back(&g);
    const int32_t blocks = levelCount / kBlock;
    const std::array<int32_t, 3> k = TierBlocks(byTier, blocks);
    if (k[0] * kBlock > static_cast<int32_t>(byTier[0].size()) || k[1] < 0) {
        why = "too few tier 0 levels in the pool";
        return {};
    }
    std::vector<int32_t> tierOfBlock;
    for (int32_t t = 0; t < 3; ++t)
        tierOfBlock.insert(tierOfBlock.end(), static_cast<size_t>(k[static_cast<size_t>(t)]), t);
    const auto& first = byTier[0];
    const auto& last = byTier[static_cast<size_t>(tierOfBlock.back())];
    // The ends of the curve are medians a window can have: the 13th level of tier 0 is the middle
    // of its first window, and the 13th from the end is the middle of the last tier's final
    // window.
    const double lo = static_cast<double>(first[static_cast<size_t>(kBlock / 2)]->grade.nodes);
    const double hi = static_cast<double>(last[last.size() - 1 - kBlock / 2]->grade.nodes);
    // The first unused level of each tier; windows start at or after it, so no level is chosen
    // twice.
    std::array<size_t, 3> next{};
    std::vector<const GeneratedLevel*> chosen;
    uint64_t previous = 0;
    for (int32_t b = 0; b < blocks; ++b) {
        const auto t = static_cast<size_t>(tierOfBlock[static_cast<size_t>(b)]);
        const auto& levels = byTier[t];
        // With ends 10 and 1000 and three blocks the curve is 10, 100, 1000. If the first median
        // is 10, the second target is cut to the ceiling of 30.
        const double curve = lo * std::pow(hi / lo, blocks > 1 ? static_cast<double>(b) / (blocks - 1) : 0.0);
        const uint64_t floor = previous;
        const uint64_t ceiling = b == 0 ? UINT64_MAX : 3 * previous;
        const auto target = std::clamp(static_cast<uint64_t>(std::llround(curve)), floor, ceiling);
        // The median sits at window start + 12: start where the median first reaches the target.
        size_t start = next[t];
        while (start + kBlock <= levels.size() && levels[start + kBlock / 2]->grade.nodes < target) ++start;
        while (start > next[t] && levels[start + kBlock / 2]->grade.nodes > ceiling) --start;
        // Reached when the tier has fewer than 25 unused levels or no remaining window has a
        // median as high as the target. In a tier of 60 levels the last window starts at 35.
        if (start + kBlock > levels.size()) {
            why = "tier " + std::to_string(t) + " runs out of levels at block " + std::to_string(b + 1);
            return {};
        }
        const uint64_t median = levels[start + kBlock / 2]->grade.nodes;
        // Node counts can jump over the allowed range: with a floor of 10 and a ceiling of 30,
        // medians that go from 5 straight to 50 leave no window.
        if (median < floor || median > ceiling) {
            why = "no window of tier " + std::to_string(t) + " levels has a median between " +
                  std::to_string(floor) + " and " + std::to_string(ceiling) + " nodes at block " +
                  std::to_string(b + 1);
            return {};
        }
        chosen.insert(chosen.end(), levels.begin() + static_cast<std::ptrdiff_t>(start),
                      levels.begin() + static_cast<std::ptrdiff_t>(start + kBlock));
        next[t] = start + kBlock;
        previous = median;
    }
    return chosen;
}

// The easy set opens with a level of two or three pieces: drop the easier tier 0 levels before it.
void OpenWithFewPieces(std::vector<GeneratedLevel>& pool) {
    // In the sorted pool this finds the easiest tier 0 level with two or three pieces.
    const auto opener = std::find_if(pool.begin(), pool.end(), [](const GeneratedLevel& g) {
        return g.grade.tier == 0 && g.grade.pieces >= 2 && g.grade.pieces <= 3;
    });
    if (opener == pool.end()) return;
    // If the first tier 0 levels have 5, 4, 3 and 6 pieces, the first two go. ChooseSet's first
    // target is the median of the first window, so that window starts at the opener and the opener
    // leads the set.
    pool.erase(
        std::remove_if(pool.begin(), opener, [](const GeneratedLevel& g) { return g.grade.tier == 0; }),
        opener);
}

}  // namespace

std::vector<GeneratedLevel> GenerateSet(const GeneratorSettings& settings, GenerationReport* reportOut) {
    const SetShape shape = ShapeOfSet(settings.sizeSet);
    if (settings.levelCount <= 0 || settings.levelCount % kBlock != 0) {
        throw std::invalid_argument("a set is made of whole blocks of 25 levels");
    }
    int32_t poolSize = settings.poolSize > 0 ? settings.poolSize : shape.poolSize;
    GenerationReport report;
    // One generator, pool and set of keys serve all rounds, so a larger pool extends the earlier
    // one instead of starting again.
    LevelRandom random(settings.seed);
    PoolKeys keys;
    keys.turns = TurnsOfSet(settings.sizeSet);
    std::vector<GeneratedLevel> pool;
    constexpr int kMaxPoolGrowth = 3;
    for (int growth = 0;; ++growth) {
        // Allows 2000 more boards per level of the wanted pool, so a set that rarely yields a
        // candidate still ends. The product is taken in 64 bits.
        const int64_t maxBoards = report.boards + int64_t{poolSize} * 2000;
        while (static_cast<int32_t>(pool.size()) < poolSize && report.boards < maxBoards) {
            GeneratedLevel candidate;
            const auto isNew = [&keys](const Level& level) { return !keys.Seen(level); };
            if (!MakeCandidate(settings.sizeSet, random, candidate, report, isNew)) continue;
            // Graded after acceptance, because GradeLevel expects a level with exactly one
            // solution.
            candidate.grade = GradeLevel(candidate.level, TurnsOfSet(settings.sizeSet));
            keys.Add(candidate.level);
            ++report.pooledByTier[static_cast<size_t>(candidate.grade.tier)];
            pool.push_back(std::move(candidate));
        }
        report.pooled = static_cast<int64_t>(pool.size());
        // Works on a copy, since OpenWithFewPieces deletes levels that a later round may need.
        std::vector<GeneratedLevel> sorted = pool;
        // Stable, so levels of equal grade stay in the order they were made and a seed gives the
        // same set with any library.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const GeneratedLevel& a, const GeneratedLevel& b) { return a.grade < b.grade; });
        if (settings.sizeSet == 0) OpenWithFewPieces(sorted);
        std::string why;
        const std::vector<const GeneratedLevel*> chosen = ChooseSet(sorted, settings.levelCount, why);
        if (!chosen.empty()) {
            // The chosen pointers lead into `sorted`, which ends with this round, so the levels
            // are copied out.
            std::vector<GeneratedLevel> set;
            for (const GeneratedLevel* g : chosen) set.push_back(*g);
            std::stable_sort(set.begin(), set.end(), [](const GeneratedLevel& a, const GeneratedLevel& b) {
                return a.grade < b.grade;
            });
            std::vector<Grade> grades;
            for (const GeneratedLevel& g : set) grades.push_back(g.grade);
            const std::vector<std::string> problems = DifficultyProblems(settings.sizeSet, grades);
            if (problems.empty()) {
                if (reportOut) *reportOut = report;
                return set;
            }
            why = problems.front();
        }
        // Gives up after the fourth round, with the pool doubled three times (1500 to 12000), or
        // at once when the board limit ran out before the pool was full. The report is filled in
        // before the throw so that the caller can see where boards were lost.
        if (growth == kMaxPoolGrowth || static_cast<int32_t>(pool.size()) < poolSize) {
            if (reportOut) *reportOut = report;
            throw std::runtime_error("cannot make set " + SetSuffix(settings.sizeSet) + " from a pool of " +
                                     std::to_string(pool.size()) + " levels: " + why);
        }
        poolSize *= 2;
    }
}

}  // namespace dogbed

// LevelCheck: decoding, covering, uniqueness, tray and repetition checks of the shipped levels.
#include "rules/LevelCheck.h"

#include <algorithm>
#include <bit>
#include <map>

#include "codec/ObjectStream.h"
#include "rules/Generator.h"
#include "rules/Grader.h"
#include "rules/PieceKinds.h"
#include "rules/TrayFit.h"
#include "rules/TwistTurns.h"

namespace dogbed {
namespace {

// Reads the two files of a level set and describes what is wrong with them as lines of text.
// CheckLevelSet drives it: DecodeSet turns the bytes into one optional level per entry,
// LevelProblems judges each decoded level by itself, and maps of likeness keys then find levels
// that repeat an earlier one. Problems are added to a list as they are found, so one bad level
// does not hide the next. Within a level the cheap checks of board, piece count, kind and turn
// come first, because the covering and solving steps rely on them.
std::string LevelName(int32_t sizeSet, size_t index) {
    return "set " + SetSuffix(sizeSet) + " level " + std::to_string(index + 1);
}

}  // namespace

// The records must give the solution themselves: each on whole cells, none on a blocked cell or on
// another record, all together covering every free cell.
std::vector<std::string> CoverProblems(const Level& level) {
    std::vector<std::string> problems;
    const CellMask blocked = BlockedMask(level.grid);
    const CellMask free = AllCells(level.grid.cellCount()) & ~blocked;
    CellMask covered = 0;
    for (size_t i = 0; i < level.pieces.size(); ++i) {
        const Result<CellMask> cells = CellsOfBlock(level.pieces[i], level.grid);
        if (!cells) {
            // A record without valid cells adds nothing to the mask, so later records are not
            // blamed for overlapping it.
            problems.push_back("record " + std::to_string(i) + ", " + cells.error().message);
            continue;
        }
        if (*cells & blocked) problems.push_back("record " + std::to_string(i) + " lies on a blocked cell");
        if (*cells & covered)
            problems.push_back("record " + std::to_string(i) + " overlaps an earlier record");
        // A record that clashes still counts as covering, so each later record is compared with
        // all valid ones before it.
        covered |= *cells;
    }
    // Holes are counted only when every record is sound, as a misplaced record would leave holes
    // that merely repeat its own problem. With 14 free cells and sound records over 12 of them,
    // the line reports 2.
    if (problems.empty() && (covered & free) != free) {
        problems.push_back("the records leave " + std::to_string(std::popcount(free & ~covered)) +
                           " free cells uncovered");
    }
    return problems;
}

std::string GridFileName(int32_t sizeSet) {
    return "dataGrids" + SetSuffix(sizeSet) + ".txt";
}
std::string BlockFileName(int32_t sizeSet) {
    return "dataBlocks" + SetSuffix(sizeSet) + ".txt";
}

// The Twist set takes any board that belongs to a size set, and SizeSetOfBoard gives -1 for all
// others; a size set takes only its own index.
bool BoardFitsSet(int32_t sizeSet, const GridString& grid) {
    return sizeSet == kTwistSet ? SizeSetOfBoard(grid) >= 0 : SizeSetOfBoard(grid) == sizeSet;
}

std::vector<std::string> LevelProblems(int32_t sizeSet, const Level& level) {
    if (sizeSet == kTwistSet && !BoardFitsSet(sizeSet, level.grid)) {
        return {"the board is " + std::to_string(level.grid.columns) + " x " +
                std::to_string(level.grid.rows) + ", not 4 x 4, 5 x 5 or 6 x 6"};
    }
    // The size must be settled before any mask is built, since boards of more than 64 cells make
    // BlockedMask throw. The message derives the side from the set: set 1 gives 5 x 5.
    if (!BoardFitsSet(sizeSet, level.grid)) {
        return {"the board is " + std::to_string(level.grid.columns) + " x " +
                std::to_string(level.grid.rows) + ", not the set's " + std::to_string(sizeSet + 4) + " x " +
                std::to_string(sizeSet + 4)};
    }
    std::vector<std::string> problems;
    const auto count = static_cast<int32_t>(level.pieces.size());
    if (count < 1 || count > kMaxPieces) problems.push_back("it has " + std::to_string(count) + " pieces");
    for (size_t i = 0; i < level.pieces.size(); ++i) {
        const Block& b = level.pieces[i];
        if (!IsPieceKind(b.type))
            problems.push_back("record " + std::to_string(i) + " has no such kind " + std::to_string(b.type));
        if (b.rotation < 0 || b.rotation > 3) {
            problems.push_back("record " + std::to_string(i) + " is turned " + std::to_string(b.rotation) +
                               " times");
        }
    }
    // Stops here on a bad count, kind or turn, because the quick search throws on an unknown kind.
    if (!problems.empty()) return problems;
    std::vector<std::string> cover = CoverProblems(level);
    problems.insert(problems.end(), cover.begin(), cover.end());
    const Turns turns = TurnsOfSet(sizeSet);
    // A limit of 2 is enough to tell none, one and several apart without counting further.
    const uint64_t solutions = CountSolutions(level, 2, turns);
    if (solutions != 1) {
        problems.push_back(solutions == 0          ? "it has no solution"
                           : turns == Turns::kFree ? "it has more than one solution when the dogs may turn"
                                                   : "it has more than one solution");
    }
    for (const std::string& p :
         TrayProblems(level.grid, TrayOf(sizeSet, level), LookSetOf(sizeSet, level.grid)))
        problems.push_back("tray: " + p);
    return problems;
}

std::vector<std::optional<Level>> DecodeSet(int32_t sizeSet, std::span<const uint8_t> gridBytes,
                                            std::span<const uint8_t> blockBytes,
                                            std::vector<std::string>& problems) {
    const std::string gridFile = GridFileName(sizeSet), blockFile = BlockFileName(sizeSet);
    const Result<GridList> grids = ObjectStream::ReadGridList(gridBytes);
    const Result<BlockList> blocks = ObjectStream::ReadBlockList(blockBytes);
    // Both files are reported before giving up, so two broken files show in one run.
    if (!grids) problems.push_back(gridFile + ": does not decode as a grid list: " + grids.error().message);
    if (!blocks)
        problems.push_back(blockFile + ": does not decode as a piece set list: " + blocks.error().message);
    if (!grids || !blocks) return {};
    if (grids->size() != kLevelsPerSet) {
        problems.push_back(gridFile + ": " + std::to_string(grids->size()) + " grid strings, not 300");
    }
    if (blocks->size() != grids->size()) {
        problems.push_back(blockFile + ": " + std::to_string(blocks->size()) + " piece sets for " +
                           std::to_string(grids->size()) + " grid strings");
    }
    // Slots stop at the shorter list, which keeps both lookups in range: 300 grid strings and 298
    // piece sets give 298 slots, and only the length message above tells of the other two.
    std::vector<std::optional<Level>> levels(std::min(grids->size(), blocks->size()));
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string name = LevelName(sizeSet, i) + ": ";
        const std::optional<std::string>& text = (*grids)[i];
        const std::optional<PieceSet>& pieceSet = (*blocks)[i];
        // When both entries are missing, only the grid string is named.
        if (!text || !pieceSet) {
            problems.push_back(name + (text ? "the piece set is missing" : "the grid string is missing"));
            continue;
        }
        Result<GridString> grid = ParseGridString(*text);
        if (!grid) {
            problems.push_back(name + grid.error().message);
            continue;
        }
        Level level{std::move(*grid), {}};
        bool complete = true;
        for (const std::optional<Block>& b : *pieceSet) {
            if (b) level.pieces.push_back(*b);
            complete &= b.has_value();
        }
        // A level short of a record is not stored, as its gap would be reported again as uncovered
        // cells. Several missing records give one line.
        if (!complete) {
            problems.push_back(name + "a record of the piece set is missing");
            continue;
        }
        // Filled only once everything has parsed; the slot's index stays the level's place in the
        // files, which LevelName relies on.
        levels[i] = std::move(level);
    }
    return levels;
}

std::vector<std::string> CheckLevelSet(int32_t sizeSet, std::span<const uint8_t> gridBytes,
                                       std::span<const uint8_t> blockBytes) {
    std::vector<std::string> problems;
    const std::vector<std::optional<Level>> levels = DecodeSet(sizeSet, gridBytes, blockBytes, problems);
    // Each map leads from a key to the index of the first level that had it.
    std::map<std::vector<uint64_t>, size_t> beds, pieceSets, shapes;
    for (size_t i = 0; i < levels.size(); ++i) {
        // DecodeSet has already recorded why this slot is empty.
        if (!levels[i]) continue;
        const Level& level = *levels[i];
        const std::string name = LevelName(sizeSet, i) + ": ";
        for (const std::string& p : LevelProblems(sizeSet, level)) problems.push_back(name + p);
        // A wrong board is already reported and stays out of the repeat maps; levels with other
        // problems still enter them.
        if (!BoardFitsSet(sizeSet, level.grid)) continue;
        // Sorting a copy brings equal cells together and leaves the level's own order alone. A
        // mask holds a cell once, so only the list can show a duplicate.
        std::vector<int32_t> listed = level.grid.blocked;
        std::sort(listed.begin(), listed.end());
        if (std::adjacent_find(listed.begin(), listed.end()) != listed.end())
            problems.push_back(name + "a blocked cell is listed twice");
        const LikenessKeys keys = LikenessOf(level, TurnsOfSet(sizeSet));
        auto repeat = [&](auto& seen, const auto& key, const char* what) {
            // emplace keeps the existing entry, so repeats name the first level with the key: if
            // levels 3, 7 and 9 share a bed, both 7 and 9 point to 3.
            const auto [at, added] = seen.emplace(key, i);
            if (!added) problems.push_back(name + what + " " + LevelName(sizeSet, at->second));
        };
        repeat(beds, keys.bed, "has the bed of");
        repeat(pieceSets, keys.pieces, "has the piece set of");
        repeat(shapes, keys.level, "is the same up to turns and mirrors as");
    }
    return problems;
}

}  // namespace dogbed

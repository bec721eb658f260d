// levelkit's level subcommands: argument handling and output around the solver, generator and checker.
#include "levelkit/LevelKitLevels.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "base/Calendar.h"
#include "base/ParseInteger.h"
#include "codec/ObjectStream.h"
#include "editor/LevelFiles.h"
#include "editor/LevelFolder.h"
#include "levelkit/LevelKitData.h"
#include "rules/DailyLevel.h"
#include "rules/Generator.h"
#include "rules/LevelCheck.h"
#include "storage/Files.h"

namespace dogbed::levelkit {
namespace {

// For people to read: %g keeps six significant digits and drops trailing zeros, so 0.5 prints as
// 0.5 and 2 as 2. Use BlockJson where the exact float has to survive.
std::string Decimal(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// The numbers stay text until Solve parses them, so its messages can quote what was typed.
struct SolveArguments {
    std::string grids, blocks, level;
    std::string limit = "1000";
    bool turns = false;
};

// Each step returns through Fail at the first problem, and its message names the file or level at
// fault. Nothing reaches stdout until both files are decoded and the level is solved.
int Solve(const SolveArguments& a, Streams& io) {
    const auto limitValue = ParseInteger<uint64_t>(a.limit);
    // Zero is refused because any count, even 0, would then pass the `count >= limit` test below
    // and be shown as cut off.
    if (!limitValue || *limitValue == 0) return Fail(io, "--limit takes a positive whole number");
    const uint64_t limit = *limitValue;
    const Turns turns = a.turns ? Turns::kFree : Turns::kFixed;
    const std::vector<std::string> positional = {a.grids, a.blocks, a.level};
    const Result<Bytes> gridBytes = ReadLevelFile(positional[0]);
    if (!gridBytes) return Fail(io, gridBytes.error().About(positional[0]).message);
    const Result<Bytes> blockBytes = ReadLevelFile(positional[1]);
    if (!blockBytes) return Fail(io, blockBytes.error().About(positional[1]).message);
    const Result<GridList> grids = ObjectStream::ReadGridList(*gridBytes);
    if (!grids) return Fail(io, grids.error().About(positional[0]).message);
    const Result<BlockList> blocks = ObjectStream::ReadBlockList(*blockBytes);
    if (!blocks) return Fail(io, blocks.error().About(positional[1]).message);
    const auto number = ParseInteger<size_t>(positional[2]);
    // A level needs an entry in both lists, so the shorter one sets the range: 300 grids with 299
    // sets allow 1 to 299. If either list is empty, count is 0 and every number is refused.
    const size_t count = std::min(grids->size(), blocks->size());
    if (!number || *number < 1 || *number > count) {
        return Fail(io, "LEVEL must be 1 to " + std::to_string(count) + ", not " + positional[2]);
    }
    const size_t index = *number - 1;
    const auto& text = (*grids)[index];
    const auto& pieceSet = (*blocks)[index];
    // A number within range can still name a null entry, which both lists may hold.
    if (!text || !pieceSet) return Fail(io, "level " + positional[2] + " is missing from the lists");
    Result<GridString> grid = ParseGridString(*text);
    if (!grid) return Fail(io, "level " + positional[2] + ": " + grid.error().message);
    Level level{std::move(*grid), {}};
    // Turns exceptions from the solver and the drawing into an ordinary failure message. Lines
    // already sent to the output by then stay there.
    try {
        for (const std::optional<Block>& b : *pieceSet) {
            // Stops rather than skipping the record: with a piece left out, the solver would
            // answer for a different level.
            if (!b) return Fail(io, "level " + positional[2] + " has a missing record");
            level.pieces.push_back(*b);
        }
        const LevelSolutions solutions = SolveLevel(level, limit, turns);
        io.out << "level " << *number << ": " << *text << '\n';
        // A count that has reached the limit is a lower bound, since the search may have stopped
        // before finding the rest.
        io.out << (turns == Turns::kFree ? "solutions with free turns: " : "solutions: ") << solutions.count
               << (solutions.count >= limit ? " (stopped at the limit)" : "") << '\n';
        io.out << "nodes: " << DifficultyNodes(level, turns) << " (lowest empty cell first), "
               << solutions.nodes << " (quick search)\n";
        if (solutions.count > 0) {
            io.out << "a solution:\n" << DrawSolution(level.grid, solutions.first);
            for (size_t i = 0; i < solutions.first.size(); ++i) {
                const Block& b = solutions.first[i];
                // Pieces 0 to 25 are A to Z and 26 to 51 a to z; from 52 the small letters start
                // over, so 27 is b and 52 is a again.
                io.out << static_cast<char>(i < 26 ? 'A' + i : 'a' + (i - 26) % 26) << " type " << b.type
                       << " xPos " << Decimal(b.xPos) << " yPos " << Decimal(b.yPos) << " rotation "
                       << b.rotation << '\n';
            }
        }
    } catch (const std::exception& e) {
        return Fail(io, "level " + positional[2] + ": " + e.what());
    }
    io.out.flush();
    return io.out ? kOk : Fail(io, "cannot write the output");
}

// An empty `pool` means the option was not given, which leaves the generator's own default in
// force.
struct GenerateArguments {
    std::string set, seed, out, pool;
};

int Generate(const GenerateArguments& a, Streams& io) {
    GeneratorSettings settings;
    // The option's check lets only 0, 1, 2 and T through.
    const int32_t set = a.set == SetSuffix(kTwistSet) ? kTwistSet : ParseInteger<int32_t>(a.set).value_or(-1);
    if (set < 0 || set > kTwistSet) return Fail(io, "--set is 0, 1, 2 or T");
    const std::optional<uint64_t> seed = ParseInteger<uint64_t>(a.seed);
    if (!seed) return Fail(io, "--seed takes a whole number, not \"" + a.seed + "\"");
    if (!a.pool.empty()) {
        const auto pool = ParseInteger<int32_t>(a.pool);
        // A set has 300 levels, so a smaller pool could not fill it.
        if (!pool || *pool < 300) return Fail(io, "--pool takes a whole number of at least 300");
        settings.poolSize = *pool;
    }
    const std::string& out = a.out;
    settings.sizeSet = set;
    settings.seed = *seed;
    // The time covers the generation alone, not the writing of the files.
    const auto started = std::chrono::steady_clock::now();
    GenerationReport report;
    std::vector<GeneratedLevel> levels;
    try {
        // A failure here returns before anything is written, so files from an earlier run stay as
        // they were.
        levels = GenerateSet(settings, &report);
    } catch (const std::exception& e) {
        return Fail(io, e.what());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    GridList grids;
    BlockList blocks;
    std::vector<Grade> grades;
    // The three lists are filled in step: index i is the same level in `grids`, `blocks` and
    // `grades`. The table below relies on that order for its level numbers.
    for (const GeneratedLevel& g : levels) {
        grids.push_back(FormatGridString(g.level.grid));
        // The level holds plain blocks while a PieceSet holds optional ones; the range constructor
        // wraps each, so no record is missing.
        PieceSet pieceSet(g.level.pieces.begin(), g.level.pieces.end());
        blocks.push_back(std::move(pieceSet));
        grades.push_back(g.grade);
    }
    std::error_code error;
    // A folder that already exists is no error, and this overload reports a failure through
    // `error` instead of throwing outside the try above.
    std::filesystem::create_directories(out, error);
    // The set's two files are replaced together or not at all.
    if (Status written = WriteLevelSet(out, set, grids, blocks); !written)
        return Fail(io, written.error().message);
    // The statistics come after the write, so they appear only for a set that was written.
    io.out << "set " << SetSuffix(set) << " seed " << *seed << ": " << levels.size() << " levels in "
           << seconds << " s\n";
    io.out << "boards " << report.boards << ", outside the piece range " << report.outsidePieceRange
           << ", not unique " << report.notUnique << ", repeated " << report.repeated
           << ", tray does not fit " << report.trayDoesNotFit << ", pooled " << report.pooled << " (tiers "
           << report.pooledByTier[0] << '/' << report.pooledByTier[1] << '/' << report.pooledByTier[2]
           << ")\n";
    // One median for each block of 25 levels. The loop reads grades[b * 25] to grades[b * 25 +
    // 24], so there must be 25 grades for every median.
    const std::vector<uint64_t> medians = BlockMedians(grades);
    io.out << "block  levels    tier0 tier1 tier2  median-nodes  pieces\n";
    for (size_t b = 0; b < medians.size(); ++b) {
        int tiers[3] = {0, 0, 0};
        // Starting values that the block's first level replaces, as long as piece counts lie
        // between 0 and 99.
        int minPieces = 99, maxPieces = 0;
        for (size_t i = b * 25; i < b * 25 + 25; ++i) {
            // The tier is used as an index, so it must be 0, 1 or 2.
            ++tiers[grades[i].tier];
            minPieces = std::min(minPieces, grades[i].pieces);
            maxPieces = std::max(maxPieces, grades[i].pieces);
        }
        char line[128];
        // Blocks and levels are numbered from 1 for the reader: b = 1 covers indices 25 to 49 and
        // prints as block 2, levels 26-50. The cast matches %llu, since uint64_t is unsigned long
        // on some platforms.
        std::snprintf(line, sizeof line, "%5zu  %3zu-%-3zu   %5d %5d %5d  %12llu  %d-%d\n", b + 1, b * 25 + 1,
                      b * 25 + 25, tiers[0], tiers[1], tiers[2], static_cast<unsigned long long>(medians[b]),
                      minPieces, maxPieces);
        io.out << line;
    }
    io.out.flush();
    return io.out ? kOk : Fail(io, "cannot write the output");
}

int Daily(const std::string& dateText, Streams& io) {
    const std::optional<CivilDate> date = ParseDate(dateText);
    if (!date) return Fail(io, "DATE is a day written YYYY-MM-DD, not \"" + dateText + "\"");
    Level level;
    try {
        // The level is made before the first output, so a failure leaves no half-written JSON on
        // stdout.
        level = MakeDailyLevel(*date);
    } catch (const std::exception& e) {
        return Fail(io, e.what());
    }
    // The date and grid go between the quotes unescaped, which holds as long as their formatted
    // text has no quote, backslash or control character.
    io.out << "{\"date\": \"" << FormatDate(*date) << "\", \"grid\": \"" << FormatGridString(level.grid)
           << "\", \"pieces\": [";
    for (size_t i = 0; i < level.pieces.size(); ++i) io.out << (i ? ", " : "") << BlockJson(level.pieces[i]);
    io.out << "]}\n";
    io.out.flush();
    return io.out ? kOk : Fail(io, "cannot write the output");
}

int DailyTimes(int year, Streams& io) {
    const int64_t first = DaysFromCivil(CivilDate{year, 1, 1});
    // The first day of the next year, left out by the loop, so leap years need no special case:
    // 2028 gives 366 days and 2027 gives 365.
    const int64_t end = DaysFromCivil(CivilDate{year + 1, 1, 1});
    std::vector<std::pair<double, int64_t>> times;  // milliseconds, day
    for (int64_t day = first; day < end; ++day) {
        const auto start = std::chrono::steady_clock::now();
        try {
            // The level itself is dropped; making it is what is being timed.
            MakeDailyLevel(CivilFromDays(day));
        } catch (const std::exception& e) {
            // One failing day ends the run, with its date in the message, since a median over the
            // remaining days would hide it.
            return Fail(io, FormatDate(CivilFromDays(day)) + ": " + e.what());
        }
        // The time comes first in the pair so that the plain sort below orders by it; equal times
        // fall back to the earlier day.
        times.emplace_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), day);
    }
    std::vector<std::pair<double, int64_t>> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    char line[160];
    // With 365 days the median is index 182, the exact middle; with 366 it is index 183, the upper
    // of the two middle values. The year has at least one day, so back() has an element. The
    // temporary date string lives until the call ends.
    std::snprintf(line, sizeof line, "%zu days of %d: median %.3f ms, slowest %.3f ms (%s)\n", times.size(),
                  year, sorted[sorted.size() / 2].first, sorted.back().first,
                  FormatDate(CivilFromDays(sorted.back().second)).c_str());
    io.out << line;
    io.out.flush();
    return io.out ? kOk : Fail(io, "cannot write the output");
}

int Check(const std::string& folder, bool grades, Streams& io) {
    const std::vector<std::string> positional = {folder};
    std::vector<std::string> problems = CheckLevelFolder(positional[0]);
    // The difficulty curve is checked only in a folder that passed the first check, so its
    // findings do not mix with those of damaged or missing files.
    if (grades && problems.empty()) problems = CheckGrades(positional[0]);
    for (const std::string& p : problems) io.out << p << '\n';
    if (problems.empty()) io.out << "ok: the four level sets in " << positional[0] << " pass\n";
    io.out.flush();
    // Problems are the result of this command and go to stdout, so the failure status is returned
    // directly rather than through Fail.
    return problems.empty() ? kOk : kFailed;
}

}  // namespace

Runner DeclareSolve(CLI::App& command) {
    // The options below are bound to fields of this object and filled when CLI11 parses, after
    // this function returns. The Runner's copy of the pointer keeps it alive until then and
    // through the run.
    auto a = std::make_shared<SolveArguments>();
    command.add_option("GRIDS", a->grids, "the grid list file")->required();
    command.add_option("BLOCKS", a->blocks, "the piece set list file")->required();
    command.add_option("LEVEL", a->level, "the level, 1 to the lists' length")->required();
    // The default named in the help text repeats the initial value in SolveArguments; change both
    // together.
    command.add_option("--limit", a->limit, "stop counting at N solutions (default 1000)")->type_name("N");
    command.add_flag("--turns", a->turns, "every dog may lie in any of its four turns (as in the Twist set)");
    return [a](Streams& io) { return Solve(*a, io); };
}

Runner DeclareGenerate(CLI::App& command) {
    auto a = std::make_shared<GenerateArguments>();
    command.add_option("--set", a->set, "the size set: 0, 1, 2 or T")
        ->type_name("0|1|2|T")
        ->check(CLI::IsMember(std::vector<std::string>{"0", "1", "2", std::string(SetSuffix(kTwistSet))}))
        ->required();
    command.add_option("--seed", a->seed, "the generator's seed")->type_name("S")->required();
    command.add_option("--out", a->out, "the folder the set's two files are written to")
        ->type_name("DIR")
        ->required();
    command.add_option("--pool", a->pool, "candidate levels to choose from (at least 300)")->type_name("N");
    return [a](Streams& io) { return Generate(*a, io); };
}

Runner DeclareDaily(CLI::App& command) {
    auto date = std::make_shared<std::string>();
    command.add_option("DATE", *date, "the day, YYYY-MM-DD")->required();
    return [date](Streams& io) { return Daily(*date, io); };
}

Runner DeclareDailyTimes(CLI::App& command) {
    auto year = std::make_shared<int>(0);
    // The range is enforced while parsing, so DailyTimes gets a four-digit year and the initial 0
    // is always replaced.
    command.add_option("YEAR", *year, "the year, e.g. 2027")->required()->check(CLI::Range(1970, 9999));
    return [year](Streams& io) { return DailyTimes(*year, io); };
}

Runner DeclareCheck(CLI::App& command) {
    auto folder = std::make_shared<std::string>();
    // Starts false because a flag that is not given leaves the variable untouched.
    auto grades = std::make_shared<bool>(false);
    command.add_option("DIR", *folder, "the folder of the level files")->required();
    command.add_flag("--grades", *grades, "also check each set's difficulty curve");
    return [folder, grades](Streams& io) { return Check(*folder, *grades, io); };
}

}  // namespace dogbed::levelkit

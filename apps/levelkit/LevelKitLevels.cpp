// levelkit's level subcommands: argument handling and output around the solver, generator and checker.
#include "levelkit/LevelKitLevels.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "editor/LevelFiles.h"
#include "editor/LevelFolder.h"
#include "levelkit/LevelKitData.h"
#include "platform/Calendar.h"
#include "platform/Files.h"
#include "platform/ParseInteger.h"
#include "rules/DailyLevel.h"
#include "rules/Generator.h"
#include "rules/LevelCheck.h"
#include "state/ObjectStream.h"

namespace dogbed::levelkit {
namespace {

std::string Decimal(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

}  // namespace

int Solve(Args args, Streams& io) {
    std::vector<std::string> positional;
    uint64_t limit = 1000;
    Turns turns = Turns::kFixed;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--turns") {
            turns = Turns::kFree;
        } else if (args[i] == "--limit" && i + 1 < args.size()) {
            const auto value = ParseInteger<uint64_t>(args[++i]);
            if (!value || *value == 0) return Fail(io, "--limit takes a positive whole number");
            limit = *value;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 3) return UsageOf(io, "solve");
    const Result<Bytes> gridBytes = ReadLevelFile(positional[0]);
    if (!gridBytes) return Fail(io, gridBytes.error().About(positional[0]).message);
    const Result<Bytes> blockBytes = ReadLevelFile(positional[1]);
    if (!blockBytes) return Fail(io, blockBytes.error().About(positional[1]).message);
    const Result<GridList> grids = ObjectStream::ReadGridList(*gridBytes);
    if (!grids) return Fail(io, grids.error().About(positional[0]).message);
    const Result<BlockList> blocks = ObjectStream::ReadBlockList(*blockBytes);
    if (!blocks) return Fail(io, blocks.error().About(positional[1]).message);
    const auto number = ParseInteger<size_t>(positional[2]);
    const size_t count = std::min(grids->size(), blocks->size());
    if (!number || *number < 1 || *number > count) {
        return Fail(io, "LEVEL must be 1 to " + std::to_string(count) + ", not " + positional[2]);
    }
    const size_t index = *number - 1;
    const auto& text = (*grids)[index];
    const auto& pieceSet = (*blocks)[index];
    if (!text || !pieceSet) return Fail(io, "level " + positional[2] + " is missing from the lists");
    Result<GridString> grid = ParseGridString(*text);
    if (!grid) return Fail(io, "level " + positional[2] + ": " + grid.error().message);
    Level level{std::move(*grid), {}};
    try {
        for (const std::optional<Block>& b : *pieceSet) {
            if (!b) return Fail(io, "level " + positional[2] + " has a missing record");
            level.pieces.push_back(*b);
        }
        const LevelSolutions solutions = SolveLevel(level, limit, turns);
        io.out << "level " << *number << ": " << *text << '\n';
        io.out << (turns == Turns::kFree ? "solutions with free turns: " : "solutions: ") << solutions.count
               << (solutions.count >= limit ? " (stopped at the limit)" : "") << '\n';
        io.out << "nodes: " << DifficultyNodes(level, turns) << " (lowest empty cell first), "
               << solutions.nodes << " (quick search)\n";
        if (solutions.count > 0) {
            io.out << "a solution:\n" << DrawSolution(level.grid, solutions.first);
            for (size_t i = 0; i < solutions.first.size(); ++i) {
                const Block& b = solutions.first[i];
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

int Generate(Args args, Streams& io) {
    GeneratorSettings settings;
    std::optional<int32_t> set;
    std::optional<uint64_t> seed;
    std::string out;
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--set") {
            set = args[i + 1] == SetSuffix(kTwistSet) ? std::optional<int32_t>(kTwistSet)
                                                      : ParseInteger<int32_t>(args[i + 1]);
            if (set == kTwistSet && args[i + 1] != SetSuffix(kTwistSet)) set = -1;
        } else if (args[i] == "--seed") {
            seed = ParseInteger<uint64_t>(args[i + 1]);
        } else if (args[i] == "--out") {
            out = args[i + 1];
        } else if (args[i] == "--pool") {
            const auto pool = ParseInteger<int32_t>(args[i + 1]);
            if (!pool || *pool < 300) return Fail(io, "--pool takes a whole number of at least 300");
            settings.poolSize = *pool;
        } else {
            return UsageOf(io, "generate");
        }
    }
    if (args.size() % 2 != 0 || !set || !seed || out.empty()) return UsageOf(io, "generate");
    if (*set < 0 || *set > kTwistSet) return Fail(io, "--set is 0, 1, 2 or T");
    settings.sizeSet = *set;
    settings.seed = *seed;
    const auto started = std::chrono::steady_clock::now();
    GenerationReport report;
    std::vector<GeneratedLevel> levels;
    try {
        levels = GenerateSet(settings, &report);
    } catch (const std::exception& e) {
        return Fail(io, e.what());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    GridList grids;
    BlockList blocks;
    std::vector<Grade> grades;
    for (const GeneratedLevel& g : levels) {
        grids.push_back(FormatGridString(g.level.grid));
        PieceSet pieceSet(g.level.pieces.begin(), g.level.pieces.end());
        blocks.push_back(std::move(pieceSet));
        grades.push_back(g.grade);
    }
    std::error_code error;
    std::filesystem::create_directories(out, error);
    // The set's two files are replaced together or not at all.
    if (Status written = WriteLevelSet(out, *set, grids, blocks); !written)
        return Fail(io, written.error().message);
    io.out << "set " << SetSuffix(*set) << " seed " << *seed << ": " << levels.size() << " levels in "
           << seconds << " s\n";
    io.out << "boards " << report.boards << ", outside the piece range " << report.outsidePieceRange
           << ", not unique " << report.notUnique << ", repeated " << report.repeated
           << ", tray does not fit " << report.trayDoesNotFit << ", pooled " << report.pooled << " (tiers "
           << report.pooledByTier[0] << '/' << report.pooledByTier[1] << '/' << report.pooledByTier[2]
           << ")\n";
    const std::vector<uint64_t> medians = BlockMedians(grades);
    io.out << "block  levels    tier0 tier1 tier2  median-nodes  pieces\n";
    for (size_t b = 0; b < medians.size(); ++b) {
        int tiers[3] = {0, 0, 0};
        int minPieces = 99, maxPieces = 0;
        for (size_t i = b * 25; i < b * 25 + 25; ++i) {
            ++tiers[grades[i].tier];
            minPieces = std::min(minPieces, grades[i].pieces);
            maxPieces = std::max(maxPieces, grades[i].pieces);
        }
        char line[128];
        std::snprintf(line, sizeof line, "%5zu  %3zu-%-3zu   %5d %5d %5d  %12llu  %d-%d\n", b + 1, b * 25 + 1,
                      b * 25 + 25, tiers[0], tiers[1], tiers[2], static_cast<unsigned long long>(medians[b]),
                      minPieces, maxPieces);
        io.out << line;
    }
    io.out.flush();
    return io.out ? kOk : Fail(io, "cannot write the output");
}

int Daily(Args args, Streams& io) {
    if (args.size() != 1) return UsageOf(io, "daily");
    const std::optional<CivilDate> date = ParseDate(args[0]);
    if (!date) return Fail(io, "DATE is a day written YYYY-MM-DD, not \"" + args[0] + "\"");
    Level level;
    try {
        level = MakeDailyLevel(*date);
    } catch (const std::exception& e) {
        return Fail(io, e.what());
    }
    io.out << "{\"date\": \"" << FormatDate(*date) << "\", \"grid\": \"" << FormatGridString(level.grid)
           << "\", \"pieces\": [";
    for (size_t i = 0; i < level.pieces.size(); ++i) io.out << (i ? ", " : "") << BlockJson(level.pieces[i]);
    io.out << "]}\n";
    io.out.flush();
    return io.out ? kOk : Fail(io, "cannot write the output");
}

int Check(Args args, Streams& io) {
    bool grades = false;
    std::vector<std::string> positional;
    for (const std::string& a : args) {
        if (a == "--grades") {
            grades = true;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 1) return UsageOf(io, "check");
    std::vector<std::string> problems = CheckLevelFolder(positional[0]);
    if (grades && problems.empty()) problems = CheckGrades(positional[0]);
    for (const std::string& p : problems) io.out << p << '\n';
    if (problems.empty()) io.out << "ok: the four level sets in " << positional[0] << " pass\n";
    io.out.flush();
    return problems.empty() ? kOk : kFailed;
}

}  // namespace dogbed::levelkit

// levelkit's subcommand table and dispatch.
#include "levelkit/LevelKit.h"

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

#include "CommandLine.h"
#include "levelkit/LevelKitLevels.h"

namespace dogbed::levelkit {
namespace {

constexpr Subcommand kSubcommands[] = {
    {"dump", "print the object graph in FILE as JSON", &DeclareDump},
    {"write", "encode the JSON of dump, read on stdin, to stdout", &DeclareWrite},
    {"solve", "count the solutions of a level (1 to 300) and show one", &DeclareSolve},
    {"generate", "make a size set's 300 levels", &DeclareGenerate},
    {"daily", "print the daily level of DATE (YYYY-MM-DD) as JSON", &DeclareDaily},
    {"daily-times", "time making the daily level of every day of YEAR", &DeclareDailyTimes},
    {"check", "check the four level sets in DIR, one line per problem", &DeclareCheck},
};

}  // namespace

std::span<const Subcommand> Subcommands() {
    return kSubcommands;
}

int Run(Args args, Streams& io) {
    CLI::App cli{"levelkit: the command-line tool for level data.", "levelkit"};
    cli.require_subcommand(1);
    // The parser owns the subcommands these pointers refer to, and it is declared first, so it
    // outlives the list. The runners must be kept through the parse, because they hold the storage
    // the arguments are read into.
    std::vector<std::pair<CLI::App*, Runner>> runners;
    for (const Subcommand& command : kSubcommands) {
        CLI::App* sub = cli.add_subcommand(std::string(command.name), std::string(command.summary));
        runners.emplace_back(sub, command.declare(*sub));
    }
    // CLI11 would call an unknown first word a missing subcommand.
    const auto named = [&](const Subcommand& command) { return command.name == args[0]; };
    // The test for no arguments comes first because the later ones read args[0]. A first word with
    // a leading dash, such as --help, is left to the parser.
    if (!args.empty() && !args[0].starts_with('-') && std::ranges::none_of(kSubcommands, named)) {
        io.err << "levelkit: unknown subcommand \"" << args[0] << "\"\n" << cli.help();
        return kUsage;
    }
    if (std::optional<int> exit = ParseCommandLine(cli, {args.begin(), args.end()}, io.out, io.err))
        return *exit;
    for (auto& [sub, run] : runners) {
        if (sub->parsed()) return run(io);
    }
    return kUsage;  // not reached: a subcommand is required
}

int Fail(Streams& io, std::string_view message) {
    io.err << "levelkit: " << message << '\n';
    return kFailed;
}

}  // namespace dogbed::levelkit

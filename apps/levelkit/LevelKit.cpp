// levelkit's subcommand table and dispatch.
#include "levelkit/LevelKit.h"

#include <ostream>

#include "levelkit/LevelKitLevels.h"

namespace dogbed::levelkit {
namespace {

constexpr Subcommand kSubcommands[] = {
    {"dump", "FILE", "print the object graph in FILE as JSON", &Dump},
    {"write", "ints|grids|blocks", "encode the JSON of dump, read on stdin, to stdout", &Write},
    {"solve", "GRIDS BLOCKS LEVEL [--limit N] [--turns]",
     "count the solutions of a level (1 to 300) and show one; --turns lets every dog lie in any turn",
     &Solve},
    {"generate", "--set 0|1|2|T --seed S --out DIR [--pool N]", "make a level set's 300 levels", &Generate},
    {"daily", "DATE", "print the daily level of DATE (YYYY-MM-DD) as JSON", &Daily},
    {"check", "[--grades] DIR", "check the four level sets in DIR, one line per problem", &Check},
};

int Usage(Streams& io) {
    io.err << "usage: levelkit SUBCOMMAND [ARGUMENTS]\n";
    for (const Subcommand& command : kSubcommands) {
        io.err << "  levelkit " << command.name << ' ' << command.arguments << "\n      " << command.summary
               << '\n';
    }
    return kUsage;
}

}  // namespace

std::span<const Subcommand> Subcommands() {
    return kSubcommands;
}

int Run(Args args, Streams& io) {
    if (args.empty()) return Usage(io);
    for (const Subcommand& command : kSubcommands) {
        if (command.name == args[0]) return command.run(args.subspan(1), io);
    }
    io.err << "levelkit: unknown subcommand \"" << args[0] << "\"\n";
    return Usage(io);
}

int Fail(Streams& io, std::string_view message) {
    io.err << "levelkit: " << message << '\n';
    return kFailed;
}

int UsageOf(Streams& io, std::string_view name) {
    for (const Subcommand& command : kSubcommands) {
        if (command.name == name)
            io.err << "usage: levelkit " << command.name << ' ' << command.arguments << '\n';
    }
    return kUsage;
}

}  // namespace dogbed::levelkit

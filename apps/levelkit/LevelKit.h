// levelkit, the command-line tool for level data: a table of subcommands, one function each.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace dogbed::levelkit {

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

using Args = std::span<const std::string>;

// Exit statuses of every subcommand.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

struct Subcommand {
    std::string_view name;
    std::string_view arguments;  // shown in the usage text
    std::string_view summary;
    int (*run)(Args args, Streams& io);  // the arguments after the subcommand's name
};

// Every subcommand, in the order the usage text lists them. Add a subcommand by adding a row.
std::span<const Subcommand> Subcommands();

// Runs the subcommand named by the first argument (the program name not included).
int Run(Args args, Streams& io);

// Writes "levelkit: <message>" to the error stream and returns kFailed.
int Fail(Streams& io, std::string_view message);
// Writes the usage line of one subcommand and returns kUsage.
int UsageOf(Streams& io, std::string_view name);

// levelkit dump FILE: the graph in FILE as one JSON document on stdout.
int Dump(Args args, Streams& io);
// levelkit write ints|grids|blocks: the JSON of dump, read on stdin, encoded on stdout.
int Write(Args args, Streams& io);

}  // namespace dogbed::levelkit

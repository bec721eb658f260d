// levelkit, the command-line tool for level data: a table of subcommands, each declaring its arguments
// on CLI11 and running from what was read.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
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
inline constexpr int kUsage = 2;  // the arguments do not fit the subcommand's usage

// What runs a subcommand once its arguments are read.
using Runner = std::function<int(Streams& io)>;

struct Subcommand {
    std::string_view name;
    std::string_view summary;
    // Declares the subcommand's options and positional arguments on `command`.
    Runner (*declare)(CLI::App& command);
};

// Every subcommand, in the order the usage text lists them. Add a subcommand by adding a row.
std::span<const Subcommand> Subcommands();

// Runs the subcommand named by the first argument (the program name not included).
int Run(Args args, Streams& io);

// Writes "levelkit: <message>" to the error stream and returns kFailed.
int Fail(Streams& io, std::string_view message);

// levelkit dump FILE: the graph in FILE as one JSON document on stdout.
Runner DeclareDump(CLI::App& command);
// levelkit write ints|grids|blocks: the JSON of dump, read on stdin, encoded on stdout.
Runner DeclareWrite(CLI::App& command);

}  // namespace dogbed::levelkit

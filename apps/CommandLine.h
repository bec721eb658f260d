// The programs' command lines, all read by CLI11 in one style: `--help` prints the usage and ends with 0;
// a wrong argument prints "NAME: reason" and the usage, and ends with 2.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dogbed {

inline constexpr int kUsageExit = 2;

// Reads `args` (the program name not included) into what `cli`'s options point at. No value: go on;
// otherwise the exit code, after the help or the error has been written.
std::optional<int> ParseCommandLine(CLI::App& cli, const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err);
std::optional<int> ParseCommandLine(CLI::App& cli, int argc, char** argv);

// An option with one value that `take` checks and stores; it returns the reason when the value is wrong.
using TakeValue = std::function<std::optional<std::string>(const std::string& value)>;
CLI::Option* AddCheckedOption(CLI::App& cli, const std::string& name, const std::string& valueName,
                              const std::string& description, TakeValue take);

// "WxH" as a picture or window size, each side 1 to 8192.
bool ParseSize(std::string_view text, int* w, int* h);

}  // namespace dogbed

// The programs' shared command-line reading.
#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <iostream>

namespace dogbed {

// Reads command-line arguments through CLI11 and turns the outcome into an exit code, or no value
// to go on. The argc/argv form drops the program name and hands over to the other. An option's own
// `take` function runs inside parse, and a reason it returns travels as a ValidationError to the
// handler that prints it with the usage.
std::optional<int> ParseCommandLine(CLI::App& cli, const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err) {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so this handler must come first, or --help would end
        // with kUsageExit.
        out << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        err << cli.get_name() << ": " << e.what() << '\n' << cli.help();
        return kUsageExit;
    }
    return std::nullopt;
}

std::optional<int> ParseCommandLine(CLI::App& cli, int argc, char** argv) {
    return ParseCommandLine(cli, std::vector<std::string>(argv + std::min(argc, 1), argv + argc), std::cout,
                            std::cerr);
}

CLI::Option* AddCheckedOption(CLI::App& cli, const std::string& name, const std::string& valueName,
                              const std::string& description, TakeValue take) {
    return cli
        .add_option_function<std::string>(
            name,
            [name, take](const std::string& value) {
                if (std::optional<std::string> wrong = take(value)) throw CLI::ValidationError(name, *wrong);
            },
            description)
        ->type_name(valueName);
}

bool ParseSize(std::string_view text, int* w, int* h) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // The end pointers are compared below, so "640ax480" fails although from_chars reads 640. *w
    // and *h may be overwritten even when the result is false.
    auto a = std::from_chars(text.data(), text.data() + x, *w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), *h);
    return a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() &&
           b.ptr == text.data() + text.size() && *w > 0 && *h > 0 && *w <= 8192 && *h <= 8192;
}

}  // namespace dogbed

// The Dog Bed game program: the window, or with --headless a scripted run drawn by the software renderer.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "WindowProgram.h"
#include "platform/Calendar.h"
#include "platform/ParseInteger.h"
#include "scenes/GameScene.h"

namespace {

constexpr const char* kUsage =
    "usage: dogbed [--size WxH] [--data-dir DIR] [--services DIR] [--date YYYY-MM-DD] [--dev]\n"
    "                                   play in a window\n"
    "       dogbed --headless [--size WxH] [--data-dir DIR] [--services DIR] [--seed N] [--date YYYY-MM-DD]\n"
    "              [--dev] --script FILE  run a script without a window (see ScriptRunner.h)\n"
    "       --date sets the day the game takes for today (the daily puzzle), in place of the clock\n"
    "       --services DIR is the simulated game services' folder (default: services/ in the data folder)\n"
    "       --dev adds the developer tools: P writes developer progress, a hand follows the dragged dog,\n"
    "             C saves numbered screenshots\n";

struct Arguments {
    dogbed::WindowProgramArguments shared;
    bool developerTools = false;
};

bool ParseArguments(int argc, char** argv, Arguments* args, std::string* error) {
    dogbed::SdlAppOptions& app = args->shared.app;
    auto own = [&](std::string_view arg, const dogbed::OptionValue& value) {
        using dogbed::OwnOption;
        if (arg == "--data-dir") {
            const char* v = value("a folder");
            if (!v) return OwnOption::kFailed;
            app.dataFolder = v;
        } else if (arg == "--services") {
            const char* v = value("a folder");
            if (!v) return OwnOption::kFailed;
            app.servicesFolder = v;
        } else if (arg == "--dev") {
            args->developerTools = true;
        } else if (arg == "--seed") {
            const char* v = value("a number");
            if (!v) return OwnOption::kFailed;
            app.seed = dogbed::ParseInteger<uint64_t>(v);
            if (!app.seed) {
                *error = std::string("bad seed '") + v + "'";
                return OwnOption::kFailed;
            }
        } else if (arg == "--date") {
            const char* v = value("a date YYYY-MM-DD");
            if (!v) return OwnOption::kFailed;
            app.date = dogbed::ParseDate(v);
            if (!app.date) {
                *error = std::string("bad date '") + v + "' (expected a real day written YYYY-MM-DD)";
                return OwnOption::kFailed;
            }
        } else {
            return OwnOption::kUnknown;
        }
        return OwnOption::kTaken;
    };
    if (!dogbed::ParseWindowProgramArguments(argc, argv, kUsage, "1080x1920", &args->shared, own, error) ||
        !dogbed::CheckHeadlessScript(args->shared, error))
        return false;
    if (app.headless && !args->shared.sizeGiven) {
        app.width = 1080;
        app.height = 1920;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    std::string error;
    if (!ParseArguments(argc, argv, &args, &error)) {
        std::fprintf(stderr, "dogbed: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    const dogbed::WindowProgram game{.name = "dogbed", .suggestHeadless = true, .drawSteppedFrames = true};
    return dogbed::RunWindowProgram(game, args.shared, [&args](dogbed::Engine& engine) {
        dogbed::BuildGameScene(engine, args.developerTools);
    });
}

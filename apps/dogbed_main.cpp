// The Dog Bed game program: the window, or with --headless a scripted run drawn by the software renderer.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "ProgramArguments.h"
#include "platform/Calendar.h"
#include "platform/Log.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/sdl/SdlApp.h"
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
    dogbed::SdlAppOptions app;
    std::string script;
    bool sizeGiven = false;
    bool developerTools = false;
};

bool ParseArguments(int argc, char** argv, Arguments* args, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                *error = std::string(arg) + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            args->app.headless = true;
        } else if (arg == "--size") {
            const char* v = value("WxH");
            if (!v) return false;
            if (!dogbed::ParseSize(v, &args->app.width, &args->app.height)) {
                *error = std::string("bad size '") + v + "' (expected e.g. 1080x1920)";
                return false;
            }
            args->sizeGiven = true;
        } else if (arg == "--data-dir") {
            const char* v = value("a folder");
            if (!v) return false;
            args->app.dataFolder = v;
        } else if (arg == "--services") {
            const char* v = value("a folder");
            if (!v) return false;
            args->app.servicesFolder = v;
        } else if (arg == "--dev") {
            args->developerTools = true;
        } else if (arg == "--seed") {
            const char* v = value("a number");
            if (!v) return false;
            uint64_t seed = 0;
            auto r = std::from_chars(v, v + std::strlen(v), seed);
            if (r.ec != std::errc() || *r.ptr != '\0') {
                *error = std::string("bad seed '") + v + "'";
                return false;
            }
            args->app.seed = seed;
        } else if (arg == "--date") {
            const char* v = value("a date YYYY-MM-DD");
            if (!v) return false;
            args->app.date = dogbed::ParseDate(v);
            if (!args->app.date) {
                *error = std::string("bad date '") + v + "' (expected a real day written YYYY-MM-DD)";
                return false;
            }
        } else if (arg == "--script") {
            const char* v = value("a file");
            if (!v) return false;
            args->script = v;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            *error = "unknown argument '" + std::string(arg) + "'";
            return false;
        }
    }
    if (args->app.headless && args->script.empty()) {
        *error = "--headless needs --script FILE";
        return false;
    }
    if (!args->app.headless && !args->script.empty()) {
        *error = "--script runs only with --headless";
        return false;
    }
    if (args->app.headless && !args->sizeGiven) {
        args->app.width = 1080;
        args->app.height = 1920;
    }
    return true;
}

// The game scene on the app, then the window's frame loop or the script.
int Play(dogbed::SdlApp& app, const Arguments& args) {
    dogbed::BuildGameScene(app.engine(), args.developerTools);
    if (!args.app.headless) {
        app.Run();
        return 0;
    }
    dogbed::ScriptRunner runner(app.engine());
    runner.onScreenshot = [&app](const std::filesystem::path& file) { return app.Screenshot(file); };
    runner.onDraw = [&app] { app.ShowFrame(); };
    if (dogbed::Status ran = runner.RunFile(args.script); !ran) {
        std::fprintf(stderr, "dogbed: %s\n", ran.error().message.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    std::string error;
    if (!ParseArguments(argc, argv, &args, &error)) {
        std::fprintf(stderr, "dogbed: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // The engine catches what game code throws; what escapes outside it (building the scene, drawing, a
    // script) still ends with a line in the log, which is open as long as the app is.
    std::unique_ptr<dogbed::SdlApp> app;
    try {
        dogbed::Result<std::unique_ptr<dogbed::SdlApp>> started = dogbed::SdlApp::Create(args.app);
        if (started) app = std::move(*started);
        if (!app) {
            const std::string& error = started.error().message;
            if (args.app.headless)
                std::fprintf(stderr, "dogbed: %s\n", error.c_str());
            else
                std::fprintf(stderr,
                             "dogbed: cannot open a window (%s); without a display run "
                             "'dogbed --headless --script FILE'\n",
                             error.c_str());
            return 1;
        }
        return Play(*app, args);
    } catch (const std::exception& e) {
        dogbed::Log::Error(std::string("dogbed stopped: ") + e.what());
        return 1;
    }
}

// The Dog Bed level editor: the editor scene of one size set in a window, or with --headless a scripted
// run. It reads and writes that set's level files in the level folder.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "ProgramArguments.h"
#include "platform/Log.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/sdl/SdlApp.h"
#include "scenes/EditorScene.h"

namespace {

constexpr const char* kUsage =
    "usage: dogbed-editor [--headless] [--size WxH] --levels DIR --set N [--script FILE]\n"
    "  --levels DIR   the folder of the set's level files (default: the project's assets/levels)\n"
    "  --set N        the size set to edit: 0 easy (4 x 4), 1 medium (5 x 5), 2 hard (6 x 6)\n"
    "  --headless     run FILE's script without a window (it needs --script)\n"
    "In the window: drag the dogs onto the grid with the mouse, R turns the dog touched last,\n"
    "S captures the level on the grid, M mirrors levels 1 to 100, Q turns the last 100,\n"
    "Space shuffles the set, D writes only its first 100 levels, T lists the dogs of levels 1 to 100.\n";

struct Arguments {
    dogbed::SdlAppOptions app;
    std::filesystem::path levels;
    int set = -1;
    std::string script;
    bool sizeGiven = false;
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
                *error = std::string("bad size '") + v + "' (expected e.g. 1280x800)";
                return false;
            }
            args->sizeGiven = true;
        } else if (arg == "--levels") {
            const char* v = value("a folder");
            if (!v) return false;
            args->levels = v;
        } else if (arg == "--set") {
            const char* v = value("0, 1 or 2");
            if (!v) return false;
            auto r = std::from_chars(v, v + std::strlen(v), args->set);
            if (r.ec != std::errc() || *r.ptr != '\0' || args->set < 0 || args->set > 2) {
                *error = std::string("bad set '") + v + "' (0, 1 or 2)";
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
    if (args->set < 0) {
        *error = "--set N is needed";
        return false;
    }
    if (args->app.headless != !args->script.empty()) {
        *error = args->app.headless ? "--headless needs --script FILE" : "--script runs only with --headless";
        return false;
    }
    if (!args->sizeGiven) {
        args->app.width = 1280;
        args->app.height = 800;
    }
    if (args->levels.empty()) args->levels = dogbed::SdlApp::FindAssets() / "levels";
    std::error_code ec;
    if (!std::filesystem::is_directory(args->levels, ec)) {
        *error = "the level folder " + args->levels.string() + " is not a folder";
        return false;
    }
    return true;
}

int Edit(dogbed::SdlApp& app, const Arguments& args) {
    dogbed::BuildEditorScene(app.engine(), args.set, args.levels);
    if (!args.app.headless) {
        app.Run();
        return 0;
    }
    dogbed::ScriptRunner runner(app.engine());
    runner.onScreenshot = [&app](const std::filesystem::path& file) { return app.Screenshot(file); };
    if (dogbed::Status ran = runner.RunFile(args.script); !ran) {
        std::fprintf(stderr, "dogbed-editor: %s\n", ran.error().message.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    std::string error;
    if (!ParseArguments(argc, argv, &args, &error)) {
        std::fprintf(stderr, "dogbed-editor: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    args.app.title = "Dog Bed level editor";
    args.app.logFileName = "dogbed-editor.log";  // beside the game's, not in it
    std::unique_ptr<dogbed::SdlApp> app;
    try {
        dogbed::Result<std::unique_ptr<dogbed::SdlApp>> started = dogbed::SdlApp::Create(args.app);
        if (!started) {
            std::fprintf(stderr, "dogbed-editor: %s\n", started.error().message.c_str());
            return 1;
        }
        app = std::move(*started);
        return Edit(*app, args);
    } catch (const std::exception& e) {
        dogbed::Log::Error(std::string("dogbed-editor stopped: ") + e.what());
        return 1;
    }
}

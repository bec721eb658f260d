// The options and the start the game and the level editor share.
#include "WindowProgram.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "ProgramArguments.h"
#include "platform/Log.h"
#include "platform/headless/ScriptRunner.h"

namespace dogbed {
namespace {

// The shared options; kUnknown for any other argument.
OwnOption ParseSharedOption(std::string_view arg, const OptionValue& value, const char* usage,
                            const char* sizeExample, WindowProgramArguments* out, std::string* error) {
    if (arg == "--headless") {
        out->app.headless = true;
    } else if (arg == "--size") {
        const char* v = value("WxH");
        if (!v) return OwnOption::kFailed;
        if (!ParseSize(v, &out->app.width, &out->app.height)) {
            *error = std::string("bad size '") + v + "' (expected e.g. " + sizeExample + ")";
            return OwnOption::kFailed;
        }
        out->sizeGiven = true;
    } else if (arg == "--script") {
        const char* v = value("a file");
        if (!v) return OwnOption::kFailed;
        out->script = v;
    } else if (arg == "--help" || arg == "-h") {
        std::fputs(usage, stdout);
        std::exit(0);
    } else {
        return OwnOption::kUnknown;
    }
    return OwnOption::kTaken;
}

int Run(const WindowProgram& program, SdlApp& app, const WindowProgramArguments& args,
        const std::function<void(Engine&)>& buildScene) {
    buildScene(app.engine());
    if (!args.app.headless) {
        app.Run();
        return 0;
    }
    ScriptRunner runner(app.engine());
    runner.onScreenshot = [&app](const std::filesystem::path& file) { return app.Screenshot(file); };
    if (program.drawSteppedFrames) runner.onDraw = [&app] { app.ShowFrame(); };
    if (Status ran = runner.RunFile(args.script); !ran) {
        std::fprintf(stderr, "%s: %s\n", program.name, ran.error().message.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

bool ParseWindowProgramArguments(int argc, char** argv, const char* usage, const char* sizeExample,
                                 WindowProgramArguments* out, const OwnOptionParser& own,
                                 std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        OptionValue value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                *error = std::string(arg) + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        OwnOption taken = ParseSharedOption(arg, value, usage, sizeExample, out, error);
        if (taken == OwnOption::kUnknown) taken = own(arg, value);
        if (taken == OwnOption::kFailed) return false;
        if (taken == OwnOption::kUnknown) {
            *error = "unknown argument '" + std::string(arg) + "'";
            return false;
        }
    }
    return true;
}

bool CheckHeadlessScript(const WindowProgramArguments& args, std::string* error) {
    if (args.app.headless == args.script.empty()) {
        *error = args.app.headless ? "--headless needs --script FILE" : "--script runs only with --headless";
        return false;
    }
    return true;
}

int RunWindowProgram(const WindowProgram& program, const WindowProgramArguments& args,
                     const std::function<void(Engine&)>& buildScene) {
    // The engine catches what game code throws; what escapes outside it (building the scene, drawing, a
    // script) still ends with a line in the log, which is open as long as the app is.
    std::unique_ptr<SdlApp> app;
    try {
        Result<std::unique_ptr<SdlApp>> started = SdlApp::Create(args.app);
        if (!started) {
            const std::string& error = started.error().message;
            if (program.suggestHeadless && !args.app.headless)
                std::fprintf(stderr,
                             "%s: cannot open a window (%s); without a display run "
                             "'%s --headless --script FILE'\n",
                             program.name, error.c_str(), program.name);
            else
                std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
            return 1;
        }
        app = std::move(*started);
        return Run(program, *app, args, buildScene);
    } catch (const std::exception& e) {
        Log::Error(std::string(program.name) + " stopped: " + e.what());
        return 1;
    }
}

}  // namespace dogbed

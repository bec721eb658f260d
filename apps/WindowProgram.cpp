// The options and the start the game and the level editor share.
#include "WindowProgram.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#ifndef __EMSCRIPTEN__
#include "CommandLine.h"
#endif
#include "backends/headless/ScriptRunner.h"
#include "backends/web/BrowserPage.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void AskToStop(int signal) {
    g_stopSignal = signal;
}

// A script run asked to end by SIGINT or SIGTERM stops between two frames and ends the ordinary way, so its
// temporary data folder goes with it. (The window has SDL turn them into a quit event.)
void StopScriptsOnSignals() {
    struct sigaction action {};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int Run(const WindowProgram& program, SdlApp& app, const WindowProgramArguments& args,
        const std::function<void(Engine&)>& buildScene) {
    buildScene(app.engine());
    if (!args.app.headless) {
#ifdef __EMSCRIPTEN__
        RunInBrowser(app);
#else
        app.Run();
#endif
        return 0;
    }
    ScriptRunner runner(app.engine());
    runner.stopRequested = [] { return g_stopSignal != 0; };
    runner.onScreenshot = [&app](const std::filesystem::path& file) { return app.Screenshot(file); };
    runner.onResize = [&app](int width, int height) { return app.Resize(width, height); };
    if (program.drawSteppedFrames) runner.onDraw = [&app] { app.ShowFrame(); };
    if (Status ran = runner.RunFile(args.script); !ran) {
        std::fprintf(stderr, "%s: %s\n", program.name, ran.error().message.c_str());
        return g_stopSignal ? 128 + g_stopSignal : 1;
    }
    return 0;
}

}  // namespace

#ifndef __EMSCRIPTEN__
void AddWindowProgramOptions(CLI::App& cli, WindowProgramArguments* out, const char* sizeExample) {
    cli.add_flag("--headless", out->app.headless, "run the script without a window (it needs --script)");
    const std::string example = sizeExample;
    AddCheckedOption(cli, "--size", "WxH", "the window's size in pixels, e.g. " + example,
                     [out, example](const std::string& value) -> std::optional<std::string> {
                         if (!ParseSize(value, &out->app.width, &out->app.height))
                             return "bad size '" + value + "' (expected e.g. " + example + ")";
                         out->sizeGiven = true;
                         return std::nullopt;
                     });
    cli.add_option("--script", out->script, "the script to run headless")->type_name("FILE");
}

void CheckWindowProgramArguments(const WindowProgramArguments& args) {
    if (args.app.headless == args.script.empty())
        throw CLI::ValidationError(args.app.headless ? "--headless needs --script FILE"
                                                     : "--script runs only with --headless");
}
#endif

int RunWindowProgram(const WindowProgram& program, const WindowProgramArguments& args,
                     const std::function<void(Engine&)>& buildScene) {
    // The engine catches what game code throws; what escapes outside it (building the scene, drawing, a
    // script) still ends with a line in the log, which is open as long as the app is.
    std::unique_ptr<SdlApp> app;
    // Before the app makes its temporary data folder, so no signal can come between the two.
    if (args.app.headless) StopScriptsOnSignals();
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
        app->EndProcessWithApp();
        return Run(program, *app, args, buildScene);
    } catch (const std::exception& e) {
        Log::Error(std::string(program.name) + " stopped: " + e.what());
        return 1;
    }
}

}  // namespace dogbed

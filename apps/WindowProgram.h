// What the game and the level editor share: the options both take (--headless, --size, --script) and
// their start (the SDL app, its scene, then the window's frame loop or the script).
#pragma once

#include <functional>
#include <string>

#include "backends/sdl/SdlApp.h"

// The command line is read by CLI11 (CommandLine.h), not in the browser, whose page passes its own few
// arguments: this header leaves it out, and with it CLI11's objects that every file including it would build.
namespace CLI {
class App;
}

namespace dogbed {

struct WindowProgramArguments {
    SdlAppOptions app;
    std::string script;
    bool sizeGiven = false;
};

// Adds the options both programs take: --headless, --size WxH (`sizeExample` shows one) and --script FILE.
void AddWindowProgramOptions(CLI::App& cli, WindowProgramArguments* out, const char* sizeExample);
// Once all are read (from the program's final callback): a script runs headless, and headless needs one.
// Throws CLI::ValidationError with the reason.
void CheckWindowProgramArguments(const WindowProgramArguments& args);

struct WindowProgram {
    const char* name;  // begins its messages
    // Without a window, tell the player how to run it headless.
    bool suggestHeadless = false;
    // A script's stepped frames are drawn as the window would show them.
    bool drawSteppedFrames = false;
};

// Starts the app, builds the scene on its engine, then runs the window or the script; the exit code.
// What escapes the engine is logged.
int RunWindowProgram(const WindowProgram& program, const WindowProgramArguments& args,
                     const std::function<void(Engine&)>& buildScene);

}  // namespace dogbed

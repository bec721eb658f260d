// What the game and the level editor share: the options both take (--headless, --size, --script, --help)
// and their start (the SDL app, its scene, then the window's frame loop or the script).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/sdl/SdlApp.h"

namespace dogbed {

struct WindowProgramArguments {
    SdlAppOptions app;
    std::string script;
    bool sizeGiven = false;
};

// How a program's own option was taken.
enum class OwnOption { kTaken, kFailed, kUnknown };
// The value after the option being read; null (with the reason in the error) when there is none.
using OptionValue = std::function<const char*(const char* what)>;
using OwnOptionParser = std::function<OwnOption(std::string_view arg, const OptionValue& value)>;

// Reads every argument: the shared ones into `out`, the rest through `own`. --help prints `usage` and
// ends the program. False with the reason in `error` at the first argument that is wrong.
bool ParseWindowProgramArguments(int argc, char** argv, const char* usage, const char* sizeExample,
                                 WindowProgramArguments* out, const OwnOptionParser& own, std::string* error);
// A script runs headless, and headless needs one.
bool CheckHeadlessScript(const WindowProgramArguments& args, std::string* error);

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

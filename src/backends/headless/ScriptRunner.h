// The script mode: drives the game from a text file, one command a line, with frames at a fixed time.
//
//   wait SECONDS             run frames of 1/60 s until that much time has passed (at most an hour)
//   frames N                 run N frames of 1/60 s, each drawn as the window draws it (nothing saved)
//   down ID X Y              finger ID goes down at world point (X, Y) (through the main camera)
//   move ID X Y              finger ID moves there
//   up ID                    finger ID lifts
//   drag X0 Y0 X1 Y1 SECS    one finger: down, moved evenly over SECS, up (frames run meanwhile)
//   tap X Y                  a finger taps world point (X, Y): down in one frame, up in the next (both run)
//   mouse down X Y           the mouse button goes down at world point (X, Y); the mouse is a touch that
//   mouse move X Y           hides nothing, so a dog it holds keeps the grabbed point under the pointer
//   mouse up                 the mouse button is let go
//   key NAME                 a key goes down, by the names the game reads: "Tab", "Return", "Space",
//                            "Up", "Down", "Left", "Right", "Escape", "R", "U", "Ctrl+Z"
//   click NAME               a finger taps the middle of the active button NAME (or a path "panel/child"):
//                            down in one frame, up in the next (both frames run), so a fade or a panel
//                            over the button stops it as it stops a finger
//   size WxH                 the screen turns or is resized to W x H pixels (a phone turned, a window
//                            resized), the game laid out for it at once (no frame runs)
//   screenshot FILE.png      the screen as drawn now (only where a renderer is attached)
//   state FILE.json          the shown panels, named texts, buttons and the game's own part
//
// '#' starts a comment. down, move, up and key take effect in the next frame; run frames with wait.
// A line that cannot be carried out stops the script with "FILE:LINE: reason".
#pragma once

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace dogbed {

class Engine;

class ScriptRunner {
  public:
    explicit ScriptRunner(Engine& engine, float frameTime = 1.0f / 60.0f);

    // Saves the screen to a file; tells whether it worked. Without one, screenshot lines are skipped.
    std::function<bool(const std::filesystem::path&)> onScreenshot;
    // Draws the frame just stepped, as the window would show it. Without one, frames only step.
    std::function<void()> onDraw;
    // Gives the screen a new size in pixels (the renderer's picture too); tells whether it worked. Without
    // one, only the engine's screen size changes.
    std::function<bool(int width, int height)> onResize;
    // Asked before every frame; once it says true the script stops there (a signal asked the program to
    // end, and it ends the ordinary way, leaving nothing behind).
    std::function<bool()> stopRequested;

    // A script that cannot be carried out stops at its first such line; the error says "FILE:LINE: reason".
    Status RunFile(const std::filesystem::path& file);
    Status Run(std::string_view script, const std::string& name);
    // One command line; the reason on failure (without a place).
    Status RunLine(std::string_view line);

    int framesRun() const { return framesRun_; }

  private:
    // A command line without its comment, and its words.
    struct Line {
        std::string_view text;
        std::vector<std::string_view> words;
    };
    Status Wait(const Line& line);
    Status Frames(const Line& line);
    Status DownOrMove(const Line& line);
    Status Up(const Line& line);
    Status Drag(const Line& line);
    Status Tap(const Line& line);
    Status Mouse(const Line& line);
    Status Key(const Line& line);
    Status Click(const Line& line);
    Status Size(const Line& line);
    Status Screenshot(const Line& line);
    Status State(const Line& line);

    void Frame();
    void RunFrames(float seconds);
    Result<glm::vec2> ToPixels(float x, float y) const;

    // The finger a click taps with, apart from the ones the script's own lines move.
    static constexpr int kClickFinger = 1000;
    static constexpr int kMouseFinger = 1001;

    Engine& engine_;
    float frameTime_;
    int framesRun_ = 0;
    bool stopped_ = false;
};

}  // namespace dogbed

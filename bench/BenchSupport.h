// What the game benchmarks share: the shipped assets, a headless app at a screen size, the busiest hard
// level, a dog held over the bed, and running the game program as a whole process.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "backends/sdl/SdlApp.h"

namespace dogbed::bench {

std::filesystem::path AssetsRoot();
// A headless app with the game scene built, or null (the reason in the log) when SDL cannot start.
std::unique_ptr<SdlApp> MakeHeadlessApp(int width, int height);
// The hard level with the most dogs.
int BusiestHardLevel(const Assets& assets);
// Opens that level through the screens, letting each fade pass with `runFor(seconds)`.
void ShowBusiestHardLevel(Engine& engine, const std::function<void(float)>& runFor);
// The same with headless frames, each drawn.
void ShowBusiestHardLevel(SdlApp& app);
// Opens the hard level of this index through the screens with headless frames, each drawn.
void ShowHardLevel(SdlApp& app, int level);
// Steps and draws `frames` frames as the window does (a script's `frames N`).
void RunDrawnFrames(SdlApp& app, int frames);
// Picks up the tray's first dog with finger 0; tells whether it was picked up.
bool PickUpFirstDog(Engine& engine);
// Where finger 0 sweeps over the bed at sweep time t, in screen pixels.
glm::vec2 SweepPoint(float t);

struct ProcessRun {
    bool ok = false;
    double seconds = 0.0;  // wall time from start to exit
    double peakMegabytes = 0.0;
};
// Runs the game program headless on a script of these lines, with a fresh data folder.
ProcessRun RunGameScript(const std::vector<std::string>& lines, int width, int height);
// Starts the game program headless on the start screen, sends it SIGTERM once it has drawn it, and gives
// the time from the signal to the process's exit (`seconds`; ok when it ended as a script stopped by the
// signal does).
ProcessRun QuitOnSigterm(int width, int height);

}  // namespace dogbed::bench

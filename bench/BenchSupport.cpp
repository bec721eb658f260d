// The benchmarks' shared set-up.
#include "BenchSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cmath>
#include <fstream>

#include "backends/headless/HeadlessBackend.h"
#include "codec/ObjectStream.h"
#include "engine/Camera.h"
#include "game/input/InputControl.h"
#include "game/pieces/BlockControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/screens/UIControl.h"
#include "game/state/GameControl.h"
#include "scenes/GameScene.h"

// Runs the game for the benchmarks in two ways: inside this process, or as a child program driven
// by a script. In process, an app is built, walked through the screens to a level, and then a
// finger can pick up a dog and sweep it. Those steps use static Instance pointers and the main
// camera, so the scene must be built first. For a child, one helper starts the program and its two
// callers wait for it and fill a ProcessRun.
extern char** environ;

namespace dogbed::bench {

std::filesystem::path AssetsRoot() {
    return std::filesystem::path(DOGBED_SOURCE_DIR) / "assets";
}

std::unique_ptr<SdlApp> MakeHeadlessApp(int width, int height) {
    SdlAppOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    options.assetsRoot = AssetsRoot();
    options.seed = 1;
    Result<std::unique_ptr<SdlApp>> started = SdlApp::Create(options);
    if (!started) return nullptr;
    std::unique_ptr<SdlApp> app = std::move(*started);
    BuildGameScene(app->engine());
    return app;
}

int BusiestHardLevel(const Assets& assets) {
    auto list = ObjectStream::ReadBlockList(*assets.Read("levels/dataBlocks2.txt", ReadLimit::kLevelSet));
    int best = 0;
    size_t most = 0;
    for (size_t l = 0; l < list->size(); ++l) {
        size_t pieces = (*list)[l] ? (*list)[l]->size() : 0;
        // Strictly more, so the first of equal levels wins: sizes 9, 12, 12 give index 1. A null
        // entry counts as 0 pieces, and an empty list gives level 0.
        if (pieces > most) {
            most = pieces;
            best = static_cast<int>(l);
        }
    }
    return best;
}

namespace {

void ShowHardLevel(Engine& engine, const std::function<void(float)>& runFor, int level) {
    // A player past both tutorials: no hand, no free-hint panel over the level.
    engine.prefs().SetString("Tutorial", "TutorialComplete");
    engine.prefs().SetString("TutorialB", "TutorialComplete");
    runFor(1.5f);  // the start screen has faded in
    // Through the screens' own fades, so the game panel is up as a player sees it.
    UIControl::Instance->ButtonStart();
    runFor(1.0f);
    UIControl::Instance->ButtonModeSelect(4);
    runFor(1.0f);
    UIControl::Instance->loadIndex = UIControl::kGameScreen;
    UIControl::Instance->LoadLevel(level, 4);
    runFor(2.0f);
}

}  // namespace

void RunDrawnFrames(SdlApp& app, int frames) {
    for (int i = 0; i < frames; ++i) {
        app.engine().Step(1.0f / 60.0f);
        app.ShowFrame();
    }
}

void ShowHardLevel(SdlApp& app, int level) {
    // Seconds become whole frames, cut down: 1.5 gives 90, and the whole walk of 5.5 seconds gives
    // 330.
    ShowHardLevel(
        app.engine(), [&app](float seconds) { RunDrawnFrames(app, static_cast<int>(seconds * 60.0f)); },
        level);
}

void ShowBusiestHardLevel(Engine& engine, const std::function<void(float)>& runFor) {
    ShowHardLevel(engine, runFor, BusiestHardLevel(engine.assets()));
}

void ShowBusiestHardLevel(SdlApp& app) {
    ShowHardLevel(app, BusiestHardLevel(app.engine().assets()));
}

namespace {
glm::vec2 ToScreen(glm::vec3 world) {
    return glm::vec2(Camera::main()->WorldToScreenPoint(world));
}
}  // namespace

bool PickUpFirstDog(Engine& engine) {
    BlockLoader& loader = *GameControl::Instance->GetComponent<BlockLoader>();
    BlockControl& piece = *loader.Piece(0);
    // Aims at the piece's first block, its offset shrunk by 0.85; a level must already be loaded.
    glm::vec3 grab = piece.transform().position() + piece.blockPositions[0] * 0.85f;
    engine.input().FingerDown(0, ToScreen(grab));
    engine.Step(1.0f / 60.0f);
    return GameControl::Instance->GetComponent<InputControl>()->objectSelected;
}

// x runs from -3 to 3 and y from -5.5 to -0.5, starting at (0, -0.5). The two waves have different
// rates, so successive sweeps take different paths.
glm::vec2 SweepPoint(float t) {
    // Over the bed and back, so the preview keeps finding and losing fits.
    return ToScreen(glm::vec3(std::sin(t) * 3.0f, -3.0f + std::cos(t * 0.7f) * 2.5f, 0.0f));
}

namespace {

struct Spawned {
    // Stays 0 when no child could be started. Callers test it before waiting or signalling, since
    // kill on pid 0 would reach this process's whole group.
    pid_t pid = 0;
    std::chrono::steady_clock::time_point start;
};

// The game program headless on a script of these lines in `folder`, its data folder there too.
Spawned SpawnGameScript(const TempFolder& folder, const std::vector<std::string>& lines, int width,
                        int height) {
    std::filesystem::path script = folder.path() / "script.txt";
    {
        // The inner block closes the file, so the script is fully written before the child opens
        // it.
        std::ofstream out(script);
        for (const std::string& line : lines) out << line << "\n";
    }
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string data = (folder.path() / "data").string();
    std::string scriptPath = script.string();
    std::vector<std::string> args = {DOGBED_GAME_PROGRAM, "--headless", "--size",   size,      "--seed", "1",
                                     "--data-dir",        data,         "--script", scriptPath};
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn;
    // the null ends the list.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::filesystem::create_directories(data);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Spawned spawned;
    spawned.start = std::chrono::steady_clock::now();
    // The pid cannot be relied on after a failed spawn, so it is put back to 0.
    if (posix_spawn(&spawned.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) spawned.pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

}  // namespace

ProcessRun RunGameScript(const std::vector<std::string>& lines, int width, int height) {
    TempFolder folder("dogbed-bench");
    Spawned spawned = SpawnGameScript(folder, lines, width, height);
    ProcessRun run;
    int status = 0;
    rusage usage{};
    // wait4 also gives this one child's resource use. If the spawn or the wait fails, ok stays
    // false.
    if (spawned.pid > 0 && wait4(spawned.pid, &status, 0, &usage) == spawned.pid) {
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - spawned.start).count();
        // Linux counts ru_maxrss in kilobytes: 204800 becomes 200.
        run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return run;
}

ProcessRun QuitOnSigterm(int width, int height) {
    TempFolder folder("dogbed-bench");
    const std::filesystem::path ready = folder.path() / "ready.png";
    // At 60 a second the last 216000 frames are an hour of play, to keep the script running until
    // the signal comes.
    Spawned spawned = SpawnGameScript(folder, {"frames 90", "screenshot " + ready.string(), "frames 216000"},
                                      width, height);
    ProcessRun run;
    if (spawned.pid <= 0) return run;
    // The screenshot is written whole under its own name or not at all.
    std::error_code ec;
    // Looks about once a millisecond, up to 30000 times; after that the signal is sent anyway. The
    // error_code form does not throw on a failed look.
    for (int i = 0; i < 30000 && !std::filesystem::exists(ready, ec); ++i) usleep(1000);
    const auto signalled = std::chrono::steady_clock::now();
    kill(spawned.pid, SIGTERM);
    int status = 0;
    rusage usage{};
    if (wait4(spawned.pid, &status, 0, &usage) == spawned.pid) {
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
        // SIGTERM is 15, so the program must exit by itself with 143. One killed outright by the
        // signal fails WIFEXITED and is not ok.
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM;
    }
    return run;
}

}  // namespace dogbed::bench

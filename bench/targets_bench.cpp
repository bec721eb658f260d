// The game's speed and memory targets, one benchmark each: a frame of the busiest hard level with a dog
// held mid-drag, start-up to the first drawn frame, peak memory over a tour of six screens, quitting, the
// window's CPU when left alone, and a level load once its set has been read. Run on one core:
//
//   taskset -c 2 build/release/bench/dogbed_bench --benchmark_filter=Target
//   xvfb-run -a taskset -c 2 build/release/bench/dogbed_bench --benchmark_filter=TargetIdle
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "BenchSupport.h"
#include "backends/headless/HeadlessBackend.h"
#include "game/state/GameControl.h"
#include "scenes/GameScene.h"
#include "storage/Log.h"

namespace dogbed::bench {
namespace {

// Everything a frame costs on the software path: the game's step and the drawing, at 1080 x 1920.
void BM_TargetFrameHardLevelMidDrag(benchmark::State& state) {
    Log::SetEcho(false);
    std::unique_ptr<SdlApp> app = MakeHeadlessApp(1080, 1920);
    if (!app) return state.SkipWithError("SDL did not start");
    ShowBusiestHardLevel(*app);
    Engine& engine = app->engine();
    if (!PickUpFirstDog(engine)) return state.SkipWithError("the dog was not picked up");
    float t = 0.0f;
    for (int i = 0; i < 30; ++i) {  // every picture the sweep needs is rasterised
        engine.input().FingerMove(0, SweepPoint(t += 0.02f));
        engine.Step(1.0f / 60.0f);
        app->ShowFrame();
    }
    for (auto _ : state) {
        engine.input().FingerMove(0, SweepPoint(t += 0.02f));
        engine.Step(1.0f / 60.0f);
        app->ShowFrame();
    }
    state.counters["quads"] = app->renderer().quadsLastFrame();
}
BENCHMARK(BM_TargetFrameHardLevelMidDrag)->Unit(benchmark::kMillisecond);

// The whole process: start, build the scene, step and draw one frame, exit.
void BM_TargetStartToFirstFrame(benchmark::State& state) {
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        ProcessRun run = RunGameScript({"frames 1"}, width, height);
        if (!run.ok) return state.SkipWithError("the game program failed");
        state.SetIterationTime(run.seconds);
    }
}
BENCHMARK(BM_TargetStartToFirstFrame)
    ->Args({1080, 1920})
    ->Args({1536, 2048})
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

// Start, mode select, the hard level select, its first level, the options panel, and back through the
// level select and mode select to the start: every frame drawn.
void BM_TargetPeakMemorySixScreens(benchmark::State& state) {
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const std::vector<std::string> tour = {"frames 60", "click ButtonStart",
                                           "frames 60", "click ButtonModeSelect4",
                                           "frames 60", "click LevelButton0",
                                           "frames 90", "click ButtonOpenOptions",
                                           "frames 40", "click optionsCard/ButtonLevelSelect",
                                           "frames 60", "click ButtonBack",
                                           "frames 60", "click ButtonBackToStart",
                                           "frames 60"};
    double peak = 0.0;
    for (auto _ : state) {
        ProcessRun run = RunGameScript(tour, width, height);
        if (!run.ok) return state.SkipWithError("the tour script failed");
        peak = std::max(peak, run.peakMegabytes);
        state.SetIterationTime(run.seconds);
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_TargetPeakMemorySixScreens)
    ->Args({1080, 1920})
    ->Args({1536, 2048})
    ->Args({1440, 3120})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// From SIGTERM to the game program's exit on the start screen, nothing being saved: the window closed
// or Escape there end the same way.
void BM_TargetQuit(benchmark::State& state) {
    for (auto _ : state) {
        ProcessRun run = QuitOnSigterm(1080, 1920);
        if (!run.ok) return state.SkipWithError("the game did not end on SIGTERM as a script stopped does");
        state.SetIterationTime(run.seconds);
    }
}
BENCHMARK(BM_TargetQuit)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The window's own frame loop left alone for three seconds at 720 x 1280 (needs a display; under Xvfb the
// game leaves OpenGL on Mesa's software rasteriser for SDL's software renderer): arg 0 the start screen, 1
// the busiest hard level.
void BM_TargetIdleWindowCpu(benchmark::State& state) {
    Log::SetEcho(false);
    SdlAppOptions options;
    options.width = 720;
    options.height = 1280;
    options.assetsRoot = AssetsRoot();
    TempFolder data("dogbed-bench");
    options.dataFolder = data.path();
    Result<std::unique_ptr<SdlApp>> started = SdlApp::Create(options);
    if (!started) return state.SkipWithError(("no window: " + started.error().message).c_str());
    std::unique_ptr<SdlApp> app = std::move(*started);
    BuildGameScene(app->engine());
    if (state.range(0) == 1)
        ShowBusiestHardLevel(app->engine(), [&app](float seconds) { app->Run(seconds); });
    else
        app->Run(1.5);  // started and faded in
    double percent = 0.0;
    for (auto _ : state) {
        double cpu = ProcessCpuSeconds();
        auto start = std::chrono::steady_clock::now();
        app->Run(3.0);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        percent = 100.0 * (ProcessCpuSeconds() - cpu) / wall;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_TargetIdleWindowCpu)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// GameControl.LoadLevel once the set has been loaded before: the old board down, the new one up.
void BM_TargetLevelLoad(benchmark::State& state) {
    Log::SetEcho(false);
    HeadlessOptions options;
    options.assetsRoot = AssetsRoot();
    HeadlessBackend backend(options);
    Engine& engine = backend.engine();
    BuildGameScene(engine);
    engine.prefs().SetString("Tutorial", "TutorialComplete");
    backend.RunFor(1.5f);
    int level = 0;
    GameControl::Instance->SetLevel(level, 4);
    GameControl::Instance->LoadLevel();
    backend.Step();
    for (auto _ : state) {
        level = (level + 1) % 300;
        GameControl::Instance->SetLevel(level, 4);
        GameControl::Instance->LoadLevel();
        state.PauseTiming();
        backend.Step();  // the old board's objects go at the end of a frame
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TargetLevelLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dogbed::bench

// One frame of the game drawn by the software renderer at 1080 x 1920, as the headless mode draws it: the
// start screen, and the busiest hard level with its tray.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "backends/sdl/SdlApp.h"
#include "game/board/GridControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/state/GameControl.h"
#include "scenes/GameScene.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

std::unique_ptr<SdlApp> MakeApp() {
    return bench::MakeHeadlessApp(1080, 1920);
}

// Pictures and text already rasterised: the cost of every later frame.
void BM_SoftwareFrame1080x1920(benchmark::State& state) {
    Log::SetEcho(false);
    std::unique_ptr<SdlApp> app = MakeApp();
    if (!app) {
        state.SkipWithError("SDL did not start");
        return;
    }
    for (int i = 0; i < 5; ++i) {
        app->engine().Step(1.0f / 60.0f);
        app->DrawFrame();
    }
    for (auto _ : state) {
        app->DrawFrame();
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = app->renderer().quadsLastFrame();
}
BENCHMARK(BM_SoftwareFrame1080x1920)->Unit(benchmark::kMillisecond);

// The first frame: every picture rasterised from SVG and every text rendered.
void BM_SoftwareFirstFrame1080x1920(benchmark::State& state) {
    Log::SetEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<SdlApp> app = MakeApp();
        if (!app) {
            state.SkipWithError("SDL did not start");
            return;
        }
        app->engine().Step(1.0f / 60.0f);
        state.ResumeTiming();
        app->DrawFrame();
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SoftwareFirstFrame1080x1920)->Unit(benchmark::kMillisecond)->Iterations(5);

// The hard level with the most dogs (level 54), on screen with its tray, after the fade.
void BM_SoftwareFrameHardLevel(benchmark::State& state) {
    Log::SetEcho(false);
    std::unique_ptr<SdlApp> app = MakeApp();
    if (!app) {
        state.SkipWithError("SDL did not start");
        return;
    }
    Engine& engine = app->engine();
    for (int i = 0; i < 90; ++i) engine.Step(1.0f / 60.0f);  // the start screen has faded in
    GameControl::Instance->SetLevel(53, 4);
    GameControl::Instance->LoadLevel();
    for (int i = 0; i < 60; ++i) {
        engine.Step(1.0f / 60.0f);
        app->DrawFrame();
    }
    for (auto _ : state) {
        app->DrawFrame();
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = app->renderer().quadsLastFrame();
    state.counters["pieces"] =
        static_cast<double>(GameControl::Instance->GetComponent<BlockLoader>()->blockObjs.size());
}
BENCHMARK(BM_SoftwareFrameHardLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dogbed

namespace dogbed {
namespace {

// The whole screen drawn again (what each step of the scrolling wallpaper costs), at 720 x 1280: arg 0 the
// start screen, 1 the busiest hard level.
void BM_SoftwareWholeFrame720x1280(benchmark::State& state) {
    Log::SetEcho(false);
    std::unique_ptr<SdlApp> app = bench::MakeHeadlessApp(720, 1280);
    if (!app) return state.SkipWithError("SDL did not start");
    if (state.range(0) == 1) {
        bench::ShowBusiestHardLevel(*app);
    } else {
        for (int i = 0; i < 90; ++i) {
            app->engine().Step(1.0f / 60.0f);
            app->ShowFrame();
        }
    }
    for (auto _ : state) {
        app->renderer().Invalidate();
        app->ShowFrame();
    }
}
BENCHMARK(BM_SoftwareWholeFrame720x1280)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dogbed

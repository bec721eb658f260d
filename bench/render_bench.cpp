// One frame of the demo scene drawn by the software renderer at 1080 x 1920, as the headless mode draws it.
#include <benchmark/benchmark.h>

#include "platform/Log.h"
#include "platform/sdl/SdlApp.h"
#include "scenes/GameScene.h"

namespace dogbed {
namespace {

std::unique_ptr<SdlApp> MakeApp() {
    SdlAppOptions options;
    options.headless = true;
    options.width = 1080;
    options.height = 1920;
    options.assetsRoot = DOGBED_SOURCE_DIR "/assets";
    std::string error;
    std::unique_ptr<SdlApp> app = SdlApp::Create(options, &error);
    if (app) BuildGameScene(app->engine());
    return app;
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

}  // namespace
}  // namespace dogbed

// The frame as the window draws it when little moves (what a script's `frames N` costs): the first hard
// level with a dog held still over the bed, on a phone and on a QHD+ phone, and the start screen. The
// wallpaper under everything keeps scrolling; the counters tell how many output pixels a frame drew again.
//
//   taskset -c 2 build/release/bench/dogbed_bench --benchmark_filter=StillFrame
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "engine/Camera.h"
#include "storage/Log.h"

namespace dogbed::bench {
namespace {

// Frames enough for every picture to be rasterised, and for the wallpaper to have moved many pixels.
constexpr int kSettleFrames = 60;

void ReportPixels(benchmark::State& state, SdlApp& app, int64_t pixels, int64_t frames) {
    const Screen& screen = app.engine().screen();
    state.counters["screens_drawn_per_frame"] =
        frames > 0 ? static_cast<double>(pixels) / static_cast<double>(frames) /
                         (static_cast<double>(screen.width) * static_cast<double>(screen.height))
                   : 0.0;
}

void MeasureFrames(benchmark::State& state, SdlApp& app) {
    RunDrawnFrames(app, kSettleFrames);
    int64_t pixels = 0, frames = 0;
    for (auto _ : state) {
        app.engine().Step(1.0f / 60.0f);
        app.ShowFrame();
        pixels += app.renderer().pixelsLastFrame();
        ++frames;
    }
    ReportPixels(state, app, pixels, frames);
}

// The first hard level, its first dog picked up and held still above the bed (args: the screen size).
void BM_StillFrameHeldDog(benchmark::State& state) {
    Log::SetEcho(false);
    std::unique_ptr<SdlApp> app =
        MakeHeadlessApp(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!app) return state.SkipWithError("SDL did not start");
    ShowHardLevel(*app, 0);
    if (!PickUpFirstDog(app->engine())) return state.SkipWithError("the dog was not picked up");
    app->engine().input().FingerMove(
        0, glm::vec2(Camera::main()->WorldToScreenPoint(glm::vec3(0.5f, -1.0f, 0.0f))));
    MeasureFrames(state, *app);
}
BENCHMARK(BM_StillFrameHeldDog)->Args({1080, 1920})->Args({1440, 3120})->Unit(benchmark::kMillisecond);

// The start screen left alone.
void BM_StillFrameStartScreen(benchmark::State& state) {
    Log::SetEcho(false);
    std::unique_ptr<SdlApp> app =
        MakeHeadlessApp(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!app) return state.SkipWithError("SDL did not start");
    RunDrawnFrames(*app, 90);  // faded in
    MeasureFrames(state, *app);
}
BENCHMARK(BM_StillFrameStartScreen)->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dogbed::bench

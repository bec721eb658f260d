// The cover sent with every cloud write: the screen drawn and cut down to 1024 x 700, and its PNG encoding,
// on the start screen of the game drawn by the software renderer at 1080 x 1920.
#include <benchmark/benchmark.h>

#include <memory>

#include "backends/sdl/SdlApp.h"
#include "engine/Picture.h"
#include "game/state/KorvelSocial.h"
#include "scenes/GameScene.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

std::unique_ptr<SdlApp> StartScreen() {
    Log::SetEcho(false);
    SdlAppOptions options;
    options.headless = true;
    options.width = 1080;
    options.height = 1920;
    Result<std::unique_ptr<SdlApp>> started = SdlApp::Create(options);
    if (!started) return nullptr;
    std::unique_ptr<SdlApp> app = std::move(*started);
    BuildGameScene(app->engine());
    for (int i = 0; i < 60; ++i) app->engine().Step(1.0f / 60.0f);
    return app;
}

void BM_CoverFromScreen(benchmark::State& state) {
    auto app = StartScreen();
    KorvelSocial* social = app ? app->engine().FindObjectOfType<KorvelSocial>() : nullptr;
    if (!social) return state.SkipWithError("no headless renderer");
    for (auto _ : state) benchmark::DoNotOptimize(social->getScreenshot());
}
BENCHMARK(BM_CoverFromScreen)->Unit(benchmark::kMillisecond);

void BM_CoverPng(benchmark::State& state) {
    auto app = StartScreen();
    KorvelSocial* social = app ? app->engine().FindObjectOfType<KorvelSocial>() : nullptr;
    if (!social) return state.SkipWithError("no headless renderer");
    Picture cover = social->getScreenshot();
    size_t bytes = 0;
    for (auto _ : state) bytes = EncodePng(cover).size();
    state.counters["pngBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CoverPng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dogbed

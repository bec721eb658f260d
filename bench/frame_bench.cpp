// One frame of the game's update (no drawing) on the busiest hard level, with a dog being dragged.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "backends/headless/HeadlessBackend.h"
#include "codec/ObjectStream.h"
#include "engine/Camera.h"
#include "game/board/GridControl.h"
#include "game/input/InputControl.h"
#include "game/pieces/BlockControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/state/GameControl.h"
#include "scenes/GameplayScene.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

void BM_FrameWhileDragging(benchmark::State& state) {
    Log::SetEcho(false);
    HeadlessOptions options;
    options.assetsRoot = std::filesystem::path(DOGBED_SOURCE_DIR) / "assets";
    HeadlessBackend backend(options);
    Engine& engine = backend.engine();
    GameplayScene scene;
    engine.Build([&] { scene = BuildGameplayScene(engine); });
    engine.prefs().SetString("Tutorial", "TutorialComplete");
    backend.Step();
    int level = bench::BusiestHardLevel(engine.assets());
    scene.game->SetLevel(level, 4);
    scene.game->LoadLevel();
    backend.Step();

    BlockControl& piece = *scene.loader->Piece(0);
    glm::vec3 grab = piece.transform().position() + piece.blockPositions[0] * 0.85f;
    auto screen = [&](glm::vec3 world) { return glm::vec2(scene.camera->WorldToScreenPoint(world)); };
    engine.input().FingerDown(0, screen(grab));
    backend.Step();
    if (!scene.input->objectSelected) state.SkipWithError("the piece was not picked up");
    // Sweep the finger over the bed and back so the preview keeps finding and losing fits.
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.02f;
        glm::vec3 finger(std::sin(t) * 3.0f, -3.0f + std::cos(t * 0.7f) * 2.5f, 0.0f);
        engine.input().FingerMove(0, screen(finger));
        backend.Step();
    }
    state.counters["pieces"] = static_cast<double>(scene.loader->blockObjs.size());
    state.counters["level"] = level;
    Log::SetEcho(true);
}
BENCHMARK(BM_FrameWhileDragging)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dogbed

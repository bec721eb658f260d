// The headless backend: the engine with a screen size the caller sets, frames stepped with a fixed frame
// time, and input scripted by the caller. Tests and the headless game mode run on it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "base/Calendar.h"
#include "engine/Engine.h"
#include "storage/TempFolder.h"

namespace dogbed {

struct HeadlessOptions {
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::filesystem::path dataFolder;  // empty: a fresh temporary folder, removed afterwards
    std::filesystem::path assetsRoot;
    uint64_t seed = 1;
    std::optional<CivilDate> date;  // today for the game, in place of the device's clock
    float frameTime = 1.0f / 60.0f;
    ServiceMakers services;  // empty: the simulators
};

class HeadlessBackend {
  public:
    explicit HeadlessBackend(HeadlessOptions options = {});
    ~HeadlessBackend();

    Engine& engine() { return *engine_; }
    Input& input() { return engine_->input(); }
    const std::filesystem::path& dataFolder() const { return engine_->dataFolder(); }
    float frameTime() const { return options_.frameTime; }

    // The screen turns or is resized; the game is laid out for it at once.
    void Resize(int width, int height) { engine_->ResizeScreen(width, height); }
    void Step() { engine_->Step(options_.frameTime); }
    void Step(float dt) { engine_->Step(dt); }
    // Steps whole frames until at least `seconds` of frame time have passed.
    void RunFor(float seconds);
    // Steps until the condition holds, at most `maxSeconds`; tells whether it came true.
    bool RunUntil(const std::function<bool()>& condition, float maxSeconds);

  private:
    HeadlessOptions options_;
    std::unique_ptr<TempFolder> tempData_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace dogbed

// A fixture for the SDL backend's tests that look at the whole game: the game scene in a headless phone-sized
// window, with its own save folder, played by a script runner that shows every frame it steps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "backends/headless/ScriptRunner.h"
#include "backends/sdl/SdlApp.h"
#include "scenes/GameScene.h"
#include "storage/Log.h"
#include "storage/TempFolder.h"

namespace dogbed {

class SdlGameTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 540, kHeight = 960;

    // `folder` names the save folder; `script` names the runs in a failure's message.
    SdlGameTest(const std::string& folder, std::string script) : data(folder), script_(std::move(script)) {}

    void SetUp() override {
        Log::SetEcho(false);
        SdlAppOptions options;
        options.headless = true;
        options.width = kWidth;
        options.height = kHeight;
        options.assetsRoot = DOGBED_SOURCE_DIR "/assets";
        options.dataFolder = data.path();
        options.seed = 1;
        Result<std::unique_ptr<SdlApp>> started = SdlApp::Create(options);
        ASSERT_TRUE(started) << started.error().message;
        app = std::move(*started);
        BuildGameScene(app->engine());
        runner = std::make_unique<ScriptRunner>(app->engine());
        runner->onDraw = [this] { app->ShowFrame(); };
    }
    void TearDown() override { Log::SetEcho(true); }

    void Run(const std::string& lines) {
        Status ran = runner->Run(lines, script_);
        ASSERT_TRUE(ran) << ran.error().message;
    }

    TempFolder data;
    std::unique_ptr<SdlApp> app;
    std::unique_ptr<ScriptRunner> runner;

  private:
    std::string script_;
};

}  // namespace dogbed

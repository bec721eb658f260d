// Whole screens of the game drawn by the software renderer, compared with pictures drawn before: the
// renderer may draw faster, but what the player sees stays the same (within a small tolerance, as
// sampling and blending round differently). DOGBED_WRITE_RENDER_GOLDEN=1 writes the pictures afresh.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "input/InputControl.h"
#include "pieces/BlockControl.h"
#include "pieces/BlockLoader.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/sdl/SdlApp.h"
#include "scenes/GameScene.h"
#include "screens/UIControl.h"
#include "state/GameControl.h"

namespace dogbed {
namespace {

const std::filesystem::path kGolden = std::filesystem::path(DOGBED_SOURCE_DIR) / "tests/golden/render";

// Two measures, because each misses what the other finds: the mean shows a slight shift of the
// whole picture, the fraction a small spot that is badly wrong. With 3000 of the 518400 pixels off
// by 255 in each channel the mean is only about 1.48, but the fraction is about 0.0058.
struct Difference {
    double meanPerChannel = 0.0;
    double farFraction = 0.0;  // pixels with a channel off by more than 48
};

// Takes four bytes per pixel and skips the fourth, alpha. Both pictures must have the same size
// and at least one pixel, as the loop indexes both by the first one's length and the results are
// divided by it. A single pixel off by 10, 0 and 50 gives a mean of 20 and a far fraction of 1.
Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    size_t pixels = a.size() / 4, far = 0;
    uint64_t total = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int delta = std::abs(static_cast<int>(a[i * 4 + c]) - static_cast<int>(b[i * 4 + c]));
            total += static_cast<uint64_t>(delta);
            worst = std::max(worst, delta);
        }
        if (worst > 48) ++far;
    }
    d.meanPerChannel = static_cast<double>(total) / static_cast<double>(pixels * 3);
    d.farFraction = static_cast<double>(far) / static_cast<double>(pixels);
    return d;
}

class RenderScenesTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 540, kHeight = 960;

    void SetUp() override {
        Log::SetEcho(false);
        SdlAppOptions options;
        options.headless = true;
        options.width = kWidth;
        options.height = kHeight;
        options.assetsRoot = DOGBED_SOURCE_DIR "/assets";
        options.dataFolder = data.path();
        options.seed = 1;
        std::string error;
        // The scene is built into the app's engine and the runner drives that same engine, so the
        // app has to come first. A fatal failure here makes gtest skip the test body but still
        // call TearDown, which turns the log echo back on.
        app = SdlApp::Create(options, &error);
        ASSERT_TRUE(app) << error;
        BuildGameScene(app->engine());
        runner = std::make_unique<ScriptRunner>(app->engine());
        runner->onDraw = [this] { app->ShowFrame(); };
    }
    void TearDown() override { Log::SetEcho(true); }

    // A failed assertion leaves only this function, not the test that called it; the test is still
    // marked as failed.
    void Run(const std::string& lines) {
        std::istringstream in(lines);
        std::string error;
        ASSERT_TRUE(runner->Run(in, "scene", &error)) << error;
    }

    // The busiest hard level, shown, with its first dog held over the bed.
    void HoldADogOverTheHardLevel() {
        Engine& engine = app->engine();
        engine.prefs().SetString("Tutorial", "TutorialComplete");  // past both tutorials
        engine.prefs().SetString("TutorialB", "TutorialComplete");
        Run("frames 60\nclick ButtonStart\nframes 60\nclick ButtonModeSelect4\nframes 60");
        UIControl::Instance->loadIndex = UIControl::kGameScreen;
        UIControl::Instance->LoadLevel(53, 4);  // through the fade, so the game panel is up
        Run("frames 120");
        BlockControl& piece = *GameControl::Instance->GetComponent<BlockLoader>()->Piece(0);
        auto screen = [](glm::vec3 world) { return glm::vec2(Camera::main()->WorldToScreenPoint(world)); };
        // The finger works in screen pixels and the piece in world units, hence the projection.
        // The press lands near the piece's first block, at 0.85 of its offset, not at the piece's
        // origin.
        engine.input().FingerDown(0, screen(piece.transform().position() + piece.blockPositions[0] * 0.85f));
        Run("frames 2");
        ASSERT_TRUE(GameControl::Instance->GetComponent<InputControl>()->objectSelected);
        // Drags in 20 steps with a frame after each, from (0.1, -3.85) to (2.0, -1.0) in world
        // units. The finger is not lifted, so the dog is still held when the picture is taken.
        for (int i = 1; i <= 20; ++i) {
            engine.input().FingerMove(0, screen(glm::vec3(0.1f * i, -4.0f + 0.15f * i, 0.0f)));
            Run("frames 1");
        }
    }

    void ExpectLooksAsBefore(const std::string& name) {
        int w = 0, h = 0;
        std::vector<uint8_t> pixels = app->renderer().ReadPixels(&w, &h);
        ASSERT_EQ(w, kWidth);
        std::filesystem::path golden = kGolden / (name + ".png");
        // Any value counts, even an empty one; the picture is then written and nothing is
        // compared.
        if (std::getenv("DOGBED_WRITE_RENDER_GOLDEN")) {
            ASSERT_TRUE(app->renderer().SaveScreenshot(golden));
            return;
        }
        SDL_Surface* loaded = IMG_Load(golden.string().c_str());
        ASSERT_TRUE(loaded) << golden;
        // A PNG may load in another pixel layout; this one puts the bytes in the order red, green,
        // blue, alpha, so that channels are compared with their own kind.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_TRUE(rgba && rgba->w == kWidth && rgba->h == kHeight);
        std::vector<uint8_t> before(pixels.size());
        // Copied row by row, since a surface's rows may be padded to its pitch while the target
        // holds exactly 540 * 4 = 2160 bytes per row.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&before[static_cast<size_t>(y) * kWidth * 4],
                        static_cast<uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                        static_cast<size_t>(kWidth) * 4);
        SDL_FreeSurface(rgba);
        Difference d = Compare(pixels, before);
        std::filesystem::path now =
            std::filesystem::temp_directory_path() / ("dogbed-render-" + name + ".png");
        // Both limits must hold; 0.005 of the picture is 2592 pixels.
        bool same = d.meanPerChannel <= 2.0 && d.farFraction <= 0.005;
        if (!same) app->renderer().SaveScreenshot(now);
        EXPECT_TRUE(same) << name << ": mean difference " << d.meanPerChannel << " per channel, "
                          << d.farFraction * 100.0 << " % of pixels far off; drawn now: " << now;
    }

    // Members are destroyed in reverse order, so the runner goes before the app it draws with, and
    // the app before its data folder.
    TempFolder data{"dogbed-render"};
    std::unique_ptr<SdlApp> app;
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(RenderScenesTest, StartScreenWithItsMovingWallpaper) {
    // The wallpaper moves, so the picture matches only after this same number of frames.
    Run("frames 75");
    ExpectLooksAsBefore("start");
}

TEST_F(RenderScenesTest, LevelSelectPage) {
    Run("frames 60\nclick ButtonStart\nframes 60\nclick ButtonModeSelect2\nframes 60");
    ExpectLooksAsBefore("level-select");
}

TEST_F(RenderScenesTest, HardLevelWithADogHeldOverTheBed) {
    HoldADogOverTheHardLevel();
    ExpectLooksAsBefore("hard-level-drag");
}

TEST_F(RenderScenesTest, OptionsPanelOverTheFirstLevel) {
    Run("frames 60\nclick ButtonStart\nframes 60\nclick ButtonModeSelect2\nframes 60\nclick LevelButton0\n"
        "frames 90\nclick ButtonOpenOptions\nframes 40");
    ExpectLooksAsBefore("options");
}

}  // namespace
}  // namespace dogbed

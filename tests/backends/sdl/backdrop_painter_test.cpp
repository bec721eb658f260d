// The scrolling wallpaper handed to a painter of its own (as the browser's page draws it under its canvas):
// the frame leaves it clear, a level where only the wallpaper drifts draws and presents nothing, the painter
// hears of it again only when it is laid out anew, and a picture to keep still has it drawn in.
#include <gtest/gtest.h>

#include <memory>

#include "backends/sdl/SdlApp.h"
#include "backends/sdl/SdlRenderer.h"
#include "backends/sdl/SdlText.h"
#include "engine/Camera.h"
#include "game/screens/UIControl.h"
#include "support/SdlGameFixture.h"

namespace dogbed {
namespace {

struct RecordingPainter : BackdropPainter {
    void Show(const Backdrop& backdrop, const std::vector<uint8_t>* tile, int, int) override {
        ++shows;
        shown = backdrop;
        if (tile) shownTile = *tile;
    }
    void Hide() override { ++hides; }
    int shows = 0;
    int hides = 0;
    Backdrop shown;
    std::vector<uint8_t> shownTile;
};

// How many of the picture's pixels are wholly clear.
size_t CountClear(const std::vector<uint8_t>& rgba) {
    size_t clear = 0;
    for (size_t i = 3; i < rgba.size(); i += 4) clear += rgba[i] == 0 ? 1 : 0;
    return clear;
}

class BackdropPainterTest : public SdlGameTest {
  protected:
    BackdropPainterTest() : SdlGameTest("dogbed-backdrop-painter", "backdrop") {}

    void SetUp() override {
        SdlGameTest::SetUp();
        // A renderer of the frame kept in a texture, as a window's (and the page's canvas) is.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr);
        scene = std::make_unique<SceneRenderer>(
            sdl_, app->engine(), FindGameFont(SdlApp::ProgramFolder(), DOGBED_SOURCE_DIR "/assets"));
        scene->SetBackdropPainter(&painter);
    }
    void TearDown() override {
        scene.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
        SdlGameTest::TearDown();
    }

    // Easy level 1 past both tutorials: nothing on it moves but the wallpaper.
    void OpenAStillLevel() {
        Engine& engine = app->engine();
        engine.prefs().SetString("Tutorial", "TutorialComplete");
        engine.prefs().SetString("TutorialB", "TutorialComplete");
        Run("frames 60\nclick ButtonStart\nframes 60\nclick ButtonModeSelect2\nframes 60");
        Run("click LevelButton0\nframes 150");
    }

    std::vector<uint8_t> Pixels() {
        int w = 0, h = 0;
        return scene->ReadPixels(&w, &h);
    }

    RecordingPainter painter;
    std::unique_ptr<SceneRenderer> scene;

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
};

TEST_F(BackdropPainterTest, AStillLevelDrawsNothingWhileTheWallpaperDrifts) {
    OpenAStillLevel();
    ASSERT_TRUE(scene->Draw());
    ASSERT_EQ(painter.shows, 1);
    const Backdrop first = painter.shown;
    ASSERT_NE(first.texture, kNoTexture);
    EXPECT_LT(first.driftX, 0.0f);  // left and down
    EXPECT_GT(first.driftY, 0.0f);
    EXPECT_NEAR(first.driftX, -0.2f * static_cast<float>(kHeight) / (2.0f * Camera::main()->orthographicSize),
                1e-3f);
    ASSERT_EQ(painter.shownTile.size(), static_cast<size_t>(first.tileWidth) * first.tileHeight * 4);
    EXPECT_EQ(CountClear(painter.shownTile), 0u);  // the wallpaper's own picture, opaque
    // Where only the wallpaper would show, the frame is clear for the painter's.
    EXPECT_GT(CountClear(Pixels()), static_cast<size_t>(kWidth) * kHeight / 10);

    for (int i = 0; i < 60; ++i) {
        Run("frames 1");
        EXPECT_FALSE(scene->Draw()) << "frame " << i;
    }
    EXPECT_EQ(painter.shows, 1);
    const Backdrop& now = scene->drawList().backdrop();
    EXPECT_TRUE(now.SameAtRest(first));
    EXPECT_NE(std::make_pair(now.originX, now.originY), std::make_pair(first.originX, first.originY))
        << "the wallpaper drifted a second";
}

TEST_F(BackdropPainterTest, AKeptPictureHasTheWallpaperAndTheNextFrameLeavesItOutAgain) {
    OpenAStillLevel();
    ASSERT_TRUE(scene->Draw());
    ASSERT_TRUE(scene->DrawStill());
    // (The software renderer's triangles leave a few edge pixels a shade short of opaque.)
    EXPECT_EQ(CountClear(Pixels()), 0u);
    EXPECT_EQ(painter.hides, 0);
    EXPECT_TRUE(scene->Draw()) << "the frame shown is drawn whole again";
    EXPECT_GT(CountClear(Pixels()), 0u);
    EXPECT_FALSE(scene->Draw());
    EXPECT_EQ(painter.shows, 1);
}

TEST_F(BackdropPainterTest, ANewFramingOrNoPainterRedrawsTheWholeFrame) {
    OpenAStillLevel();
    ASSERT_TRUE(scene->Draw());
    const Backdrop first = painter.shown;
    // The win zoom's framing: the wallpaper laid out at another size, first with its picture of the size
    // before scaled (while the new size is rasterised), then with a picture of its own.
    Camera::main()->orthographicSize *= 0.9f;
    EXPECT_TRUE(scene->Draw());
    EXPECT_EQ(scene->pixelsLastFrame(), static_cast<int64_t>(kWidth) * kHeight);
    EXPECT_EQ(painter.shows, 2);
    EXPECT_TRUE(painter.shown.scaled);
    EXPECT_GT(painter.shown.tileWidth, first.tileWidth);
    EXPECT_EQ(painter.shownTile.size(),
              static_cast<size_t>(painter.shown.tileWidth) * painter.shown.tileHeight * 4);
    EXPECT_TRUE(scene->Draw());
    EXPECT_EQ(painter.shows, 3);
    EXPECT_FALSE(painter.shown.scaled);
    EXPECT_EQ(painter.hides, 0) << "the painter kept the wallpaper all along";
    EXPECT_FALSE(scene->Draw());

    // Without a painter the renderer draws the wallpaper itself again, opaque.
    scene->SetBackdropPainter(nullptr);
    EXPECT_TRUE(scene->Draw());
    EXPECT_EQ(CountClear(Pixels()), 0u);
}

TEST_F(BackdropPainterTest, TheFadeBetweenScreensHidesThePaintersWallpaperUntilTheNextScreen) {
    OpenAStillLevel();
    ASSERT_TRUE(scene->Draw());
    UIControl::Instance->loadIndex = UIControl::kGameScreen;
    UIControl::Instance->LoadLevel(0, 2);
    int hiddenAt = -1, shownAgainAt = -1;
    for (int i = 0; i < 150 && shownAgainAt < 0; ++i) {
        Run("frames 1");
        scene->Draw();
        if (hiddenAt < 0 && painter.hides == 1) hiddenAt = i;
        if (hiddenAt >= 0 && painter.shows == 2) shownAgainAt = i;
    }
    EXPECT_GE(hiddenAt, 0) << "the screen covered, the painter's wallpaper is hidden";
    EXPECT_GT(shownAgainAt, hiddenAt) << "and shown again as the next level fades in";
}

}  // namespace
}  // namespace dogbed

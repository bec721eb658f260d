// Whole screens of the game drawn by the software renderer, compared with pictures drawn before: the
// renderer may draw faster, but what the player sees stays the same (within a small tolerance, as
// sampling and blending round differently). DOGBED_WRITE_RENDER_GOLDEN=1 writes the pictures afresh;
// DOGBED_SHOW_RENDER_DIFF=1 fails every scene with its figure and keeps what it drew in the temporary folder.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "backends/headless/HeadlessBackend.h"
#include "backends/headless/ScriptRunner.h"
#include "backends/sdl/SdlApp.h"
#include "engine/Camera.h"
#include "game/background/BackgroundControl.h"
#include "game/input/InputControl.h"
#include "game/pieces/BlockControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/screens/UIControl.h"
#include "game/state/GameControl.h"
#include "scenes/GameScene.h"
#include "storage/Log.h"
#include "support/SdlGameFixture.h"

namespace dogbed {
namespace {

const std::filesystem::path kGolden = std::filesystem::path(DOGBED_SOURCE_DIR) / "tests/golden/render";

// A pixel counts as different when no pixel of the other picture within one pixel of it is close in colour:
// an edge drawn a fraction of a pixel apart (samplers round differently) does not count, a picture missing,
// moved or recoloured does.
struct Difference {
    double farFraction = 0.0;  // of the pixels, both ways
};

double FarShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int height) {
    size_t far = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p =
                &a[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            int best = 255;
            for (int dy = -1; dy <= 1 && best > 40; ++dy) {
                for (int dx = -1; dx <= 1 && best > 40; ++dx) {
                    int nx = std::clamp(x + dx, 0, width - 1), ny = std::clamp(y + dy, 0, height - 1);
                    const uint8_t* q =
                        &b[(static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx)) *
                           4];
                    int worst = 0;
                    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(p[c] - q[c]));
                    best = std::min(best, worst);
                }
            }
            if (best > 40) ++far;
        }
    }
    return static_cast<double>(far) / (static_cast<double>(width) * height);
}

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int height) {
    return Difference{std::max(FarShare(a, b, width, height), FarShare(b, a, width, height))};
}

class RenderScenesTest : public SdlGameTest {
  protected:
    RenderScenesTest() : SdlGameTest("dogbed-render", "scene") {}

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
        engine.input().FingerDown(0, screen(piece.transform().position() + piece.blockPositions[0] * 0.85f));
        Run("frames 2");
        ASSERT_TRUE(GameControl::Instance->GetComponent<InputControl>()->objectSelected);
        for (int i = 1; i <= 20; ++i) {
            engine.input().FingerMove(0, screen(glm::vec3(0.1f * i, -4.0f + 0.15f * i, 0.0f)));
            Run("frames 1");
        }
    }

    // The scrolling wallpaper changes the whole screen every frame.
    void StopTheWallpaper() {
        for (const auto& object : app->engine().objects()) {
            if (auto* background = object->GetComponent<BackgroundControl>()) background->moveSpeed = 0.0f;
        }
    }

    // Easy level 1 from the start screen, every dog carried to its place, as a player would.
    void WinTheFirstEasyLevel() {
        Engine& engine = app->engine();
        Run("frames 60\nclick ButtonStart\nframes 60\nclick ButtonModeSelect2\nframes 60");
        Run("click LevelButton0\nframes 90");
        auto screen = [](glm::vec3 world) { return glm::vec2(Camera::main()->WorldToScreenPoint(world)); };
        BlockLoader& loader = *GameControl::Instance->GetComponent<BlockLoader>();
        for (size_t i = 0; BlockControl* piece = loader.Piece(i); ++i) {
            glm::vec3 from = piece->transform().position();
            float bottom = 0.0f;  // a held dog rides 1.75 units above the finger's lowest cell
            for (const glm::vec3& cell : piece->blockPositions) bottom = std::min(bottom, cell.y);
            glm::vec3 to = loader.SolutionPoint(i) - glm::vec3(0.0f, 1.75f - bottom, 0.0f);
            engine.input().FingerDown(0, screen(from));
            Run("frames 3");
            for (int step = 1; step <= 10; ++step) {
                engine.input().FingerMove(0, screen(from + (to - from) * (static_cast<float>(step) / 10.0f)));
                Run("frames 1");
            }
            Run("frames 40");
            engine.input().FingerUp(0, screen(to));
            Run("frames 20");
        }
    }

    // What the frames drawn only where they changed left on screen is the frame drawn whole.
    void ExpectChangedAreasAddUpToTheWholeFrame(const std::string& scene) {
        SCOPED_TRACE(scene);
        // A picture whose size changed in the last frame borrowed another size's picture for it, and gets
        // its own in this one: drawn again first, so that both ways draw the same pictures.
        app->ShowFrame();
        int w = 0, h = 0;
        std::vector<uint8_t> piecewise = app->renderer().ReadPixels(&w, &h);
        app->renderer().Invalidate();
        app->renderer().Draw();
        EXPECT_EQ(app->renderer().pixelsLastFrame(), kWidth * kHeight);
        std::vector<uint8_t> whole = app->renderer().ReadPixels(&w, &h);
        ASSERT_EQ(piecewise.size(), whole.size());
        size_t differ = 0;
        for (size_t i = 0; i < whole.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                if (std::abs(piecewise[i + c] - whole[i + c]) > 2) {
                    if (differ < 20) ADD_FAILURE() << "at " << (i / 4) % kWidth << "," << (i / 4) / kWidth;
                    ++differ;
                    break;
                }
            }
        }
        EXPECT_EQ(differ, 0u);
    }

    void ExpectLooksAsBefore(const std::string& name) {
        int w = 0, h = 0;
        std::vector<uint8_t> pixels = app->renderer().ReadPixels(&w, &h);
        ASSERT_EQ(w, kWidth);
        std::filesystem::path golden = kGolden / (name + ".png");
        if (std::getenv("DOGBED_WRITE_RENDER_GOLDEN")) {
            ASSERT_TRUE(app->renderer().SaveScreenshot(golden));
            return;
        }
        SDL_Surface* loaded = IMG_Load(golden.string().c_str());
        ASSERT_TRUE(loaded) << golden;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_TRUE(rgba && rgba->w == kWidth && rgba->h == kHeight);
        std::vector<uint8_t> before(pixels.size());
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(&before[static_cast<size_t>(y) * kWidth * 4],
                        static_cast<uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                        static_cast<size_t>(kWidth) * 4);
        SDL_FreeSurface(rgba);
        Difference d = Compare(pixels, before, kWidth, kHeight);
        std::filesystem::path now =
            std::filesystem::temp_directory_path() / ("dogbed-render-" + name + ".png");
        bool same = d.farFraction <= 0.004;
        if (!same || std::getenv("DOGBED_SHOW_RENDER_DIFF")) app->renderer().SaveScreenshot(now);
        EXPECT_TRUE(same && !std::getenv("DOGBED_SHOW_RENDER_DIFF"))
            << name << ": " << d.farFraction * 100.0 << " % of the pixels differ; drawn now: " << now;
    }
};

TEST_F(RenderScenesTest, StartScreenWithItsMovingWallpaper) {
    Run("frames 75");
    ExpectLooksAsBefore("start");
}

// The first frame is the fade's cover at its darkest: what it hides is neither drawn nor rasterised, and
// the start screen's pictures come with the next frame, as the cover lifts.
TEST_F(RenderScenesTest, NothingUnderAWholeScreenCoverIsRasterised) {
    Run("frames 1");
    EXPECT_EQ(app->renderer().textures().size(), 0u);
    EXPECT_EQ(app->renderer().drawList().commands().size(), 1u);
    Run("frames 1");
    EXPECT_GT(app->renderer().textures().size(), 0u);
}

TEST_F(RenderScenesTest, LevelSelectPage) {
    Run("frames 60\nclick ButtonStart\nframes 60\nclick ButtonModeSelect2\nframes 60");
    ExpectLooksAsBefore("level-select");
}

TEST_F(RenderScenesTest, HardLevelWithADogHeldOverTheBed) {
    HoldADogOverTheHardLevel();
    ExpectLooksAsBefore("hard-level-drag");
}

// Frames drawn only where they changed add up to the frame drawn whole.
TEST_F(RenderScenesTest, ChangedAreasAddUpToTheWholeFrame) {
    StopTheWallpaper();  // so that only the held dog's area changes
    HoldADogOverTheHardLevel();
    EXPECT_LT(app->renderer().pixelsLastFrame(), kWidth * kHeight / 2);  // the held dog's area, not all
    ExpectChangedAreasAddUpToTheWholeFrame("a dog held over the bed");
}

// What moves leaves nothing of where it was: the hearts rising from a won level, the win panel coming in
// over them.
TEST_F(RenderScenesTest, WhatMovedLeavesNothingBehind) {
    StopTheWallpaper();
    LogCapture log;
    WinTheFirstEasyLevel();
    int64_t fewest = kWidth * kHeight;  // pixels drawn in a frame: some frames are drawn only in part
    for (int frames : {6, 12, 30, 60, 180}) {
        Run("frames " + std::to_string(frames));
        fewest = std::min(fewest, app->renderer().pixelsLastFrame());
        ExpectChangedAreasAddUpToTheWholeFrame("after " + std::to_string(frames) + " more frames of the win");
    }
    EXPECT_LT(fewest, kWidth * kHeight);
    EXPECT_TRUE(log.Contains("Win"));
}

// The headless frame is composed of the wallpaper and a layer of what lies above it; drawn straight, every
// picture over the one before, the same scene looks the same, while the wallpaper moves under a held dog
// (but for rounding: a few levels where several see-through pictures lie over each other).
TEST_F(RenderScenesTest, TheComposedFrameIsTheSceneDrawnStraight) {
    HoldADogOverTheHardLevel();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(surface);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(software);
    {
        SceneRenderer straight(software, app->engine(),
                               FindGameFont(SdlApp::ProgramFolder(), DOGBED_SOURCE_DIR "/assets"));
        for (int frames : {0, 1, 3}) {
            SCOPED_TRACE(std::to_string(frames) + " frames later");
            Run("frames " + std::to_string(frames));
            app->DrawStillFrame();
            straight.DrawStill();
            int w = 0, h = 0;
            std::vector<uint8_t> composed = app->renderer().ReadPixels(&w, &h);
            std::vector<uint8_t> drawn = straight.ReadPixels(&w, &h);
            ASSERT_EQ(composed.size(), drawn.size());
            size_t differ = 0;
            for (size_t i = 0; i < drawn.size(); i += 4) {
                for (size_t c = 0; c < 3; ++c) {
                    if (std::abs(composed[i + c] - drawn[i + c]) > 8) {
                        if (differ < 10)
                            ADD_FAILURE() << "at " << (i / 4) % kWidth << "," << (i / 4) / kWidth << " "
                                          << int(composed[i]) << "," << int(composed[i + 1]) << ","
                                          << int(composed[i + 2]) << " vs " << int(drawn[i]) << ","
                                          << int(drawn[i + 1]) << "," << int(drawn[i + 2]);
                        ++differ;
                        break;
                    }
                }
            }
            EXPECT_EQ(differ, 0u);
        }
    }
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(surface);
}

TEST_F(RenderScenesTest, OptionsPanelOverTheFirstLevel) {
    Run("frames 60\nclick ButtonStart\nframes 60\nclick ButtonModeSelect2\nframes 60\nclick LevelButton0\n"
        "frames 90\nclick ButtonOpenOptions\nframes 40");
    ExpectLooksAsBefore("options");
}

}  // namespace
}  // namespace dogbed

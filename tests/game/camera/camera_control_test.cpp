// Camera fitting per row count and screen, the win zoom, the menu framing and the scrolling background.
#include <gtest/gtest.h>

#include <cmath>

#include "backends/headless/HeadlessBackend.h"
#include "engine/Camera.h"
#include "engine/Sprite.h"
#include "game/background/BackgroundControl.h"
#include "game/camera/CameraControl.h"

namespace dogbed {
namespace {

struct Rig {
    static HeadlessOptions Screen(int width, int height) {
        HeadlessOptions options;
        options.screenWidth = width;
        options.screenHeight = height;
        return options;
    }
    Rig(int width, int height) : backend(Screen(width, height)) {
        backend.engine().Build([&] {
            GameObject& object = backend.engine().CreateObject("Main Camera");
            object.tag = "MainCamera";
            camera = &object.AddComponent<Camera>();
            control = &object.AddComponent<CameraControl>();
        });
    }
    HeadlessBackend backend;
    Camera* camera = nullptr;
    CameraControl* control = nullptr;
};

// The fit itself, per row count and screen shape, is CameraFit's (tools/geometry_test.cpp); here the
// control applies it to the camera.
TEST(CameraControlTest, EachLevelGetsTheFittedViewAndNoZoom) {
    for (glm::ivec2 screen : {glm::ivec2(1080, 1920), glm::ivec2(1536, 2048)}) {
        Rig rig(screen.x, screen.y);
        rig.control->zooming = true;
        rig.control->ResetCam(5);
        const CameraFit fit = FitCamera(5, screen.x, screen.y, rig.control->scaleAmt);
        EXPECT_FLOAT_EQ(rig.camera->orthographicSize, fit.view.orthographicSize) << screen.x;
        EXPECT_EQ(rig.camera->transform().position(), fit.view.position);
        EXPECT_FALSE(rig.control->zooming);
        EXPECT_FLOAT_EQ(rig.control->smallSize, fit.smallSize);
    }
}

TEST(CameraControlTest, TheWinZoomApproachesItsTargetWithoutOvershoot) {
    Rig rig(1080, 1920);
    rig.control->ResetCam(6);
    rig.control->scaleSpeed = 0.5f;
    rig.backend.Step(0.1f);
    EXPECT_NEAR(rig.camera->orthographicSize, 8.888889f, 1e-4f);  // still until the zoom starts
    rig.control->StartZoom();
    EXPECT_TRUE(rig.control->zooming);
    float size = rig.camera->orthographicSize;
    rig.backend.Step(0.1f);
    float t = 0.05f;
    EXPECT_NEAR(rig.camera->orthographicSize, size + (rig.control->smallSize - size) * t, 1e-5f);
    EXPECT_NEAR(rig.camera->transform().position().y, -2.0f + 1.0f * t, 1e-5f);

    rig.control->scaleSpeed = 20.0f;  // one frame of 0.1 s finishes it
    rig.backend.Step(0.1f);
    EXPECT_FLOAT_EQ(rig.camera->orthographicSize, rig.control->smallSize);
    EXPECT_FLOAT_EQ(rig.camera->transform().position().y, -1.0f);
    rig.control->scaleSpeed = -1.0f;  // a negative rate leaves it be
    rig.control->ResetCam(6);
    rig.control->zooming = true;
    rig.backend.Step(0.1f);
    EXPECT_NEAR(rig.camera->orthographicSize, 8.888889f, 1e-4f);

    rig.control->CamUI();
    EXPECT_FALSE(rig.control->zooming);
    EXPECT_EQ(rig.camera->transform().position(), glm::vec3(0, -2, -10));
    EXPECT_FLOAT_EQ(rig.camera->orthographicSize, 8.0f);
    // The bottom 90 pixels of 1920 on a view 16 units high.
    EXPECT_NEAR(rig.control->bannerPos(), -10.0f + 90.0f / 1920.0f * 16.0f, 1e-5f);
}

TEST(CameraControlTest, TestModeFramesThePlaceholderStrip) {
    Rig rig(1080, 1920);
    GameObject& banner = rig.backend.engine().CreateObject("banner");
    rig.control->banner = &banner;
    rig.control->testMode = true;
    rig.control->ResetCam(6);
    float size = 10.0f / 1080.0f * 0.5f * 1920.0f;
    float y0 = -2.0f - size, y180 = -2.0f - size + 180.0f / 1920.0f * 2.0f * size;
    EXPECT_NEAR(banner.transform().localScale.x, -10.0f, 1e-4f);
    EXPECT_NEAR(banner.transform().localScale.y, y180 - y0, 1e-4f);
    EXPECT_NEAR(banner.transform().position().y, (y0 + y180) * 0.5f, 1e-4f);
    EXPECT_NEAR(rig.camera->orthographicSize, size + 0.5f, 1e-4f);
    EXPECT_NEAR(rig.camera->transform().position().y, -1.25f, 1e-5f);
    EXPECT_NEAR(rig.control->smallSize, size * rig.control->scaleAmt, 1e-4f);
}

TEST(BackgroundControlTest, TheBackgroundJumpsBackOnlyPastBothBounds) {
    HeadlessBackend backend;
    GameObject& object = backend.engine().CreateObject("Background");
    auto& background = object.AddComponent<BackgroundControl>();
    background.moveSpeed = 1.0f;
    // It drifts down and to the left at half the speed on each axis.
    backend.Step(0.1f);
    EXPECT_NEAR(object.transform().localPosition.x, -0.05f, 1e-6f);
    EXPECT_NEAR(object.transform().localPosition.y, -0.05f, 1e-6f);
    // The jump back needs x at or past -4 and y strictly past -4 in the same frame (a frame of no time
    // keeps the positions exact).
    struct Case {
        glm::vec2 start;
        bool resets;
    };
    for (const Case& c : {Case{{-4.0f, -4.01f}, true}, Case{{-4.0f, -4.0f}, false},
                          Case{{-3.99f, -5.0f}, false}, Case{{-5.0f, -5.0f}, true}}) {
        object.transform().localPosition = glm::vec3(c.start, 0.0f);
        backend.Step(0.0f);
        glm::vec3 expected = c.resets ? glm::vec3(0.0f) : glm::vec3(c.start, 0.0f);
        EXPECT_EQ(object.transform().localPosition, expected) << c.start.x << "," << c.start.y;
    }
}

// However wide the window, the tiled wallpaper reaches past both sides of the view wherever the scroll
// stands, and its size stays a whole number of double repeats, so the pattern does not jump.
TEST(BackgroundControlTest, TheWallpaperCoversAVeryWideView) {
    HeadlessOptions options;
    options.screenWidth = 4000;
    options.screenHeight = 800;
    HeadlessBackend backend(options);
    GameObject& cameraObject = backend.engine().CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().localPosition = {0.0f, -2.0f, -10.0f};
    cameraObject.AddComponent<Camera>().orthographicSize = 8.0f;  // the menus' framing: 80 units wide
    GameObject& object = backend.engine().CreateObject("Background");
    auto& wallpaper = object.AddComponent<SpriteRenderer>();
    wallpaper.drawMode = DrawMode::Tiled;
    wallpaper.size = {40.0f, 40.0f};
    object.AddComponent<BackgroundControl>();
    backend.Step(0.0f);
    const float halfWidth = 8.0f * 4000.0f / 800.0f;
    EXPECT_GE(wallpaper.size.x / 2.0f, halfWidth + 4.0f);  // covers the view even scrolled 4 units
    EXPECT_EQ(std::fmod(wallpaper.size.x, 8.0f), 0.0f);
    EXPECT_EQ(wallpaper.size.x, wallpaper.size.y);
}

}  // namespace
}  // namespace dogbed

// CameraFit: the orthographic view chosen for a level from its row count and the screen's shape.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

namespace dogbed {

// A fitted view. The orthographic size is half the view's height in world units.
struct CameraView {
    glm::vec3 position{0.0f, -2.0f, -10.0f};
    float orthographicSize = 8.0f;
};

struct CameraFit {
    CameraView view;
    float smallSize = 0;     // the size the win zoom approaches
    float zoomTargetY = -1;  // the height the win zoom drifts the camera towards
};

// The view for a level of `rows` rows: 10 units wide for 6 rows, 9 for 5 and 8 otherwise on a 9:16
// portrait screen or anything narrower, and wider by the same factor on wider screens. Screen sizes
// are in pixels and must be positive.
CameraFit FitCamera(int32_t rows, int32_t screenWidth, int32_t screenHeight, float scaleAmt);

// How far the bed's bunting reaches above its cells, with a little room to spare.
inline constexpr float kDecorationReachUp = 1.45f;
// How far the flair on and round the bed (its pillows, corner hearts and bunting) reaches past its cells
// sideways: a landscape tray keeps beyond it, while it may lie on the rug.
inline constexpr float kFlairReach = 1.25f;
// The room a landscape view keeps beside the bed's flair on each side for the tray, at the least.
inline constexpr float kLandscapeTrayRoom = 2.4f;
// In a landscape or square window the game screen's top bar (its buttons and the level's title) is drawn
// larger by this, as the bed is.
inline constexpr float kLandscapeBarScale = 1.3f;
// The share of a landscape view's height the bed's cells take, when the width leaves room for it.
inline constexpr float kLandscapeBedShare = 0.62f;

// The view for a bed of `rows` x `columns` cells. A portrait or square screen gets FitCamera's view. A
// landscape screen gives the bed kLandscapeBedShare of the view's height (the rug may reach past the view),
// keeping at least kLandscapeTrayRoom beside the flair on each side for the tray; the bed with its bunting
// lies in the middle of what is above the bottom band. The win zoom stays at that height.
CameraFit FitCameraToBed(int32_t rows, int32_t columns, int32_t screenWidth, int32_t screenHeight,
                         float scaleAmt);
bool IsLandscape(int32_t screenWidth, int32_t screenHeight);

// Screen points are pixels from the screen's bottom-left corner, as the engine's camera takes them.
float ScreenToWorldX(const CameraView& view, int32_t screenWidth, int32_t screenHeight, float pixelX);
float ScreenToWorldY(const CameraView& view, int32_t screenHeight, float pixelY);

// The world y of the top of the bottom 90 pixels, the band the tray keeps clear.
float BannerPos(const CameraView& view, int32_t screenHeight);

// The test-mode framing: a placeholder strip over the bottom 180 pixels of the fitted view, then the
// camera moved up by 0.75 and its size grown by 0.5.
struct TestModeFraming {
    glm::vec3 bannerScale;
    glm::vec3 bannerPosition;
    CameraView view;
};
TestModeFraming FrameTestMode(const CameraView& fitted, int32_t screenWidth, int32_t screenHeight);

}  // namespace dogbed

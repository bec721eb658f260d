// CameraFit: view fitting and screen-to-world conversion for the orthographic camera.
#include "rules/CameraFit.h"

#include "rules/BoardGeometry.h"

#include <algorithm>

namespace dogbed {
namespace {

// The screen shape at which the view is exactly its base width.
constexpr float kPortraitAspect = 0.5625f;
// The bottom band of the screen that the tray keeps clear, in pixels.
constexpr float kBannerPixels = 90.0f;

float BaseWidth(int32_t rows) {
    if (rows == 6) return 10.0f;
    if (rows == 5) return 9.0f;
    return 8.0f;
}

}  // namespace

CameraFit FitCamera(int32_t rows, int32_t screenWidth, int32_t screenHeight, float scaleAmt) {
    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    const float base = BaseWidth(rows);
    float width = base * (w / h + 1.0f - kPortraitAspect);
    if (!(width > base)) width = base;
    CameraFit fit;
    fit.view.position = {0.0f, -2.0f, -10.0f};
    fit.view.orthographicSize = width / w * 0.5f * h;
    fit.smallSize = fit.view.orthographicSize * scaleAmt;
    return fit;
}

bool IsLandscape(int32_t screenWidth, int32_t screenHeight) {
    return screenWidth > screenHeight;
}

CameraFit FitCameraToBed(int32_t rows, int32_t columns, int32_t screenWidth, int32_t screenHeight,
                         float scaleAmt) {
    if (!IsLandscape(screenWidth, screenHeight)) return FitCamera(rows, screenWidth, screenHeight, scaleAmt);
    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    const float halfTall = 0.5f * static_cast<float>(rows), halfWide = 0.5f * static_cast<float>(columns);
    const float band = kBannerPixels / h;  // the bottom band's share of the view's height
    const float size =
        std::max(halfTall / kLandscapeBedShare, (halfWide + kFlairReach + kLandscapeTrayRoom) * h / w);
    // What should show: the bed's rim below and its bunting above, centred in the view above the band (the
    // middle of that part of the view lies size * band above the camera).
    const float low = -halfTall - 0.5f * kBedMargin - kBedEdgeDrop, high = halfTall + kDecorationReachUp;
    CameraFit fit;
    // Where both do not fit, the rim keeps clear of the band and the bunting reaches past the top.
    const float y = std::min(0.5f * (low + high) - size * band, low + size * (1.0f - 2.0f * band));
    fit.view.position = {0.0f, y, -10.0f};
    fit.view.orthographicSize = size;
    fit.smallSize = size * scaleAmt;
    fit.zoomTargetY = fit.view.position.y;
    return fit;
}

float ScreenToWorldX(const CameraView& view, int32_t screenWidth, int32_t screenHeight, float pixelX) {
    const float w = static_cast<float>(screenWidth);
    const float halfWidth = view.orthographicSize * w / static_cast<float>(screenHeight);
    return view.position.x + (pixelX / w * 2.0f - 1.0f) * halfWidth;
}

float ScreenToWorldY(const CameraView& view, int32_t screenHeight, float pixelY) {
    return view.position.y +
           (pixelY / static_cast<float>(screenHeight) * 2.0f - 1.0f) * view.orthographicSize;
}

float BannerPos(const CameraView& view, int32_t screenHeight) {
    return ScreenToWorldY(view, screenHeight, kBannerPixels);
}

TestModeFraming FrameTestMode(const CameraView& fitted, int32_t screenWidth, int32_t screenHeight) {
    const float y0 = ScreenToWorldY(fitted, screenHeight, 0.0f);
    const float y180 = ScreenToWorldY(fitted, screenHeight, 180.0f);
    const float x0 = ScreenToWorldX(fitted, screenWidth, screenHeight, 0.0f);
    const float xw = ScreenToWorldX(fitted, screenWidth, screenHeight, static_cast<float>(screenWidth));
    TestModeFraming framing;
    framing.bannerScale = {x0 - xw, y180 - y0, 1.0f};
    framing.bannerPosition = {0.0f, y0 + (y180 - y0) * 0.5f, 0.0f};
    framing.view = fitted;
    framing.view.position.y += 0.75f;
    framing.view.orthographicSize += 0.5f;
    return framing;
}

}  // namespace dogbed

// CameraControl: level fitting, the win zoom and the menu framing.
#include "game/camera/CameraControl.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace dogbed {
namespace {

// Places the camera for a board or the menus and eases it closer after a win. ResetCam stores both
// the fitted view and the zoom's end values; Update moves towards those ends while zooming is set,
// and RefitCam uses both to carry a running zoom into a new fit. ResetCam therefore has to run
// before a zoom starts.
constexpr glm::vec3 kMenuPosition{0.0f, -2.0f, -10.0f};
constexpr float kMenuSize = 8.0f;

}  // namespace

void CameraControl::Awake() {
    camera_ = GetComponent<Camera>();
}

CameraView CameraControl::currentView() const {
    return CameraView{transform().position(), camera_ ? camera_->orthographicSize : kMenuSize};
}

void CameraControl::Apply(const CameraView& view) {
    transform().SetPosition(view.position);
    if (camera_) camera_->orthographicSize = view.orthographicSize;
}

void CameraControl::ResetCam(int32_t rows) {
    ResetCam(rows, rows);
}

void CameraControl::ResetCam(int32_t rows, int32_t columns) {
    zooming = false;
    const Screen& screen = engine().screen();
    CameraFit fit = FitCameraToBed(rows, columns, screen.width, screen.height, scaleAmt);
    Apply(fit.view);
    fitted_ = fit.view;
    smallSize = fit.smallSize;
    zoomTargetY_ = fit.zoomTargetY;
    if (!testMode) return;
    TestModeFraming framing = FrameTestMode(fit.view, screen.width, screen.height);
    if (banner) {
        banner->transform().localScale = framing.bannerScale;
        banner->transform().SetPosition(framing.bannerPosition);
    }
    // Test mode replaces the start of the zoom but keeps the end values of the normal fit.
    Apply(framing.view);
    fitted_ = framing.view;
}

glm::vec2 CameraControl::ZoomProgress() const {
    const CameraView now = currentView();
    auto progress = [](float from, float to, float at) {
        // From 8 to 4, a size of 6 gives 0.5. Equal ends count as finished, which avoids dividing
        // by zero.
        return std::abs(to - from) > 1e-6f ? std::clamp((at - from) / (to - from), 0.0f, 1.0f) : 1.0f;
    };
    return {progress(fitted_.orthographicSize, smallSize, now.orthographicSize),
            progress(fitted_.position.y, zoomTargetY_, now.position.y)};
}

void CameraControl::RefitCam(int32_t rows, int32_t columns) {
    const bool wasZooming = zooming;
    // Must be read before ResetCam, which clears zooming and overwrites the values it is measured
    // against.
    const glm::vec2 progress = wasZooming ? ZoomProgress() : glm::vec2(0.0f);
    ResetCam(rows, columns);
    if (!wasZooming) return;
    zooming = true;
    CameraView view = fitted_;
    // Half way through, a new fit from 10 to 6 resumes at 8.
    view.orthographicSize += (smallSize - view.orthographicSize) * progress.x;
    view.position.y += (zoomTargetY_ - view.position.y) * progress.y;
    Apply(view);
}

void CameraControl::CamUI() {
    zooming = false;
    Apply(CameraView{kMenuPosition, kMenuSize});
}

float CameraControl::bannerPos() const {
    return BannerPos(currentView(), engine().screen().height);
}

void CameraControl::Update() {
    if (!zooming || !camera_) return;
    // Each frame covers a share of the remaining gap, so the zoom slows as it nears its end; the
    // clamp keeps a long frame from overshooting. Nothing here clears zooming.
    float t = std::clamp(engine().deltaTime() * scaleSpeed, 0.0f, 1.0f);
    camera_->orthographicSize += (smallSize - camera_->orthographicSize) * t;
    glm::vec3 position = transform().position();
    transform().SetPosition({0.0f, position.y + (zoomTargetY_ - position.y) * t, -10.0f});
}

}  // namespace dogbed

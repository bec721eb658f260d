// CameraControl: fits the view to each level and screen, zooms in slowly on a win, frames the menus,
// and tells the tray where the screen's bottom band begins.
#pragma once

#include <cstdint>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "rules/CameraFit.h"

namespace dogbed {

class GameObject;

class CameraControl : public Component {
  public:
    float smallSize = 0.0f;
    // Scene values.
    float scaleAmt = 0.9f;
    float scaleSpeed = 0.5f;
    bool zooming = false;
    GameObject* banner = nullptr;
    bool testMode = false;

    void ResetCam(int32_t rows);
    // The bed's width matters too in a landscape window, where the tray lies beside it.
    void ResetCam(int32_t rows, int32_t columns);
    // The screen changed shape: the level's view is fitted again for it, and a running win zoom goes on
    // from as far as it had come.
    void RefitCam(int32_t rows, int32_t columns);
    void StartZoom() { zooming = true; }
    void CamUI();
    float bannerPos() const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    CameraView currentView() const;
    void Apply(const CameraView& view);
    // How far the win zoom has come, 0 at the fitted view and 1 at its end, in size and in height.
    glm::vec2 ZoomProgress() const;
    Camera* camera_ = nullptr;
    CameraView fitted_;          // the view ResetCam chose last
    float zoomTargetY_ = -1.0f;  // where the win zoom drifts the camera
};

}  // namespace dogbed

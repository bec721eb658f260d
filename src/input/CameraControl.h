// CameraControl: fits the view to each level and screen, zooms in slowly on a win, frames the menus,
// and tells the tray where the screen's bottom band begins.
#pragma once

#include <cstdint>

#include "platform/Camera.h"
#include "platform/Component.h"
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
    void StartZoom() { zooming = true; }
    void CamUI();
    float bannerPos() const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    CameraView currentView() const;
    void Apply(const CameraView& view);
    Camera* camera_ = nullptr;
    float zoomTargetY_ = -1.0f;  // where the win zoom drifts the camera
};

}  // namespace dogbed

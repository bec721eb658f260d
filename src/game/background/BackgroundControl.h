// BackgroundControl: moves the repeating background picture diagonally without end, and keeps a tiled
// picture large enough to cover the view of any window.
#pragma once

#include "engine/Component.h"

namespace dogbed {

class BackgroundControl : public Component {
  public:
    float moveSpeed = 0.4f;

  protected:
    void Update() override;

  private:
    void CoverView();
};

}  // namespace dogbed

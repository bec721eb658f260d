// BackgroundControl: moves the repeating background picture diagonally without end.
#pragma once

#include "platform/Component.h"

namespace dogbed {

class BackgroundControl : public Component {
  public:
    float moveSpeed = 0.4f;

  protected:
    void Update() override;
};

}  // namespace dogbed

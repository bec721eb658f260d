// InputControl: touch input that picks, drags and drops pieces.
// For now only the input lock that the board and the screens set.
#pragma once

#include "platform/Component.h"

namespace dogbed {

class InputControl : public Component {
  public:
    bool canTouch = false;
    bool objectSelected = false;
};

}  // namespace dogbed

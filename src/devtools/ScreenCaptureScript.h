// ScreenCaptureScript: a developer's tool in the game scene (only with --dev): C saves the screen as
// "iOS <typePhone> <n>.png" in the working folder, numbering from screenInt up.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace dogbed {

class ScreenCaptureScript : public Component {
  public:
    int32_t screenInt = 0;  // the number of the next screenshot
    std::string typePhone;  // the device label in the file names

  protected:
    void Update() override;
};

}  // namespace dogbed

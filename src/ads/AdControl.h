// AdControl: keeps a rewarded video ready on the ad network and reports its outcome.
// For now only what the game controller and the board ask of it.
#pragma once

#include "platform/Component.h"

namespace dogbed {

class AdControl : public Component {
  public:
    // While on, a full bed is never reported as a win (a layout check mode of the scene).
    bool testMode = false;
    int initializeCalls = 0;

    void InitializeAdsNoBanner() { ++initializeCalls; }
};

}  // namespace dogbed

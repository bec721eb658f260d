// KorvelSocial: the link to the phone platform's game services. Sign-in and the cloud save are not built;
// what it does is the local start before the first frame: the progress file is loaded (or created) and the
// start screen fades in.
#pragma once

#include "platform/Component.h"

namespace dogbed {

class KorvelSocial : public Component {
  public:
    // GameControl.LoadData, which ends in BeginGame and the start screen's fade-in.
    void StartLocal();

  protected:
    // Runs after UIControl's Start (the scene creates UIControl first), so the start screen is set up
    // under its cover before the fade-in is asked for.
    void Start() override { StartLocal(); }
};

}  // namespace dogbed

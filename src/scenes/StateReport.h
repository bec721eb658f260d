// StateReport: adds the game's own state to the engine's state dumps (scripts and tests read them):
// the progress, the chosen level, and every piece with its place, turn, cells and solution point.
#pragma once

#include "engine/Component.h"

namespace dogbed {

class StateReport : public Component {
  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    int hook_ = -1;
};

}  // namespace dogbed

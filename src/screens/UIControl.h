// UIControl: the on-screen panels and the fades between screens.
// For now only the calls the game controller makes; the screens themselves are built on top of this.
#pragma once

#include "platform/Component.h"

namespace dogbed {

class UIControl : public Component {
  public:
    static inline UIControl* Instance = nullptr;

    virtual void FadeIn() {}
    virtual void ShowWinPanel() {}
    virtual void StartWin() {}
    virtual void SetHintCounter() {}
    // A level could not be built: the player must not stay under the fade cover.
    virtual void LevelFailedToLoad() {}

  protected:
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

}  // namespace dogbed

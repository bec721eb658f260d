// SimulatedSignInPanel: the simulated services' sign-in prompt on screen: a dimmed backdrop over the game, a
// card asking the player to sign in, and two buttons, "Sign in" and "Cancel". It claims every touch while
// it shows, and the back key cancels it as a phone's does.
#pragma once

#include "engine/Component.h"
#include "services/SignInPanelHost.h"

namespace dogbed {

class Button;
class GameObject;

class SimulatedSignInPanel : public Component {
  public:
    // Builds the panel on its own canvas over everything else.
    static SimulatedSignInPanel& Create(Engine& engine, SignInPanelHost& services,
                                        const SimulatedServicesSettings& settings);

    Button* signInButton = nullptr;
    Button* cancelButton = nullptr;

    void Choose(SignInStatus status);
    // The services went away first; the panel closes without answering.
    void Detach();

  protected:
    void Start() override { FitFingers(); }
    void Update() override;
    void OnScreenResized() override { FitFingers(); }
    void OnDestroy() override;

  private:
    // The card grows as a whole until its buttons are finger-sized (a phone on its side), so they keep
    // apart as they grow.
    void FitFingers();

    SignInPanelHost* services_ = nullptr;
    GameObject* card_ = nullptr;
    bool answered_ = false;
};

}  // namespace dogbed

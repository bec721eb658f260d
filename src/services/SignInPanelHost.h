// SignInPanelHost: a game-services client that asks the player with the on-screen sign-in panel
// (SimulatedSignInPanel): the panel's look, and where the player's answer goes.
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/GameServices.h"

namespace dogbed {

class SimulatedSignInPanel;

struct SimulatedServicesSettings {
    // The window: a sign-in that the account lets succeed asks the player with the panel.
    bool promptOnScreen = false;
    // The panel's look: art for the card (sliced with `cardBorder` on art drawn at `cardArtSize`) and for
    // its two buttons (sliced likewise), plain shapes where a name is empty; and the canvas order that
    // puts it over every other canvas.
    std::string cardSprite;
    glm::vec4 cardBorder{0.0f};
    glm::vec2 cardArtSize{0.0f};
    std::string signInSprite;
    std::string cancelSprite;
    glm::vec4 buttonBorder{0.0f};
    glm::vec2 buttonArtSize{0.0f};
    int sortingOrder = 1000;
};

class SignInPanelHost {
  public:
    virtual ~SignInPanelHost() = default;

    SimulatedServicesSettings settings;

    // The player chose on the panel.
    virtual void PanelAnswered(SignInStatus status) = 0;
    // The panel went away (answered or taken down).
    virtual void PanelGone(SimulatedSignInPanel& panel) = 0;
};

}  // namespace dogbed

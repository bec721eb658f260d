// The developer tools of the game scene, added only when the game starts with --dev: the tester (P, the
// hand over the dragged dog) and the numbered screenshots (C). Never part of the player's game.
#pragma once

namespace dogbed {

class BTester;
class Engine;
class ScreenCaptureScript;

struct DeveloperTools {
    BTester* tester = nullptr;
    ScreenCaptureScript* capture = nullptr;
};

// Builds them inside the caller's Engine::Build.
DeveloperTools AddDeveloperTools(Engine& engine);

}  // namespace dogbed

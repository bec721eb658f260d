// The screens of the game scene: the canvas with every panel, text and button laid out for a portrait
// phone, the UIControl with its animations, and KorvelSocial, which starts the game before the first frame.
//
// UI objects are named after the field or handler they serve ("panelWin", "titleLevel", "ButtonModeSelect2",
// "LevelButton0"), so tests and scripts find them by name.
#pragma once

#include "engine/Engine.h"
#include "scenes/GameplayScene.h"

namespace dogbed {

class KorvelSocial;
class UIControl;

class ButtonFocus;

struct ScreensScene {
    GameObject* canvas = nullptr;
    UIControl* ui = nullptr;
    KorvelSocial* social = nullptr;
    ButtonFocus* focus = nullptr;
};

// Builds them inside the caller's Engine::Build, after BuildGameplayScene: UIControl is created before
// KorvelSocial, so the start screen is set up under its cover before the progress loads and fades it in.
ScreensScene BuildScreens(Engine& engine, const GameplayScene& gameplay);

}  // namespace dogbed

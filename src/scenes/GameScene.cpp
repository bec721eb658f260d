// The game scene: the playing field and the screens over it, as the game program starts it.
#include "scenes/GameScene.h"

#include "engine/Engine.h"
#include "scenes/DeveloperTools.h"
#include "scenes/GameplayScene.h"
#include "scenes/ScreensScene.h"
#include "scenes/StateReport.h"

namespace dogbed {

void BuildGameScene(Engine& engine, bool developerTools) {
    engine.Build([&] {
        GameplayScene gameplay = BuildGameplayScene(engine);
        gameplay.controller->AddComponent<StateReport>();
        BuildScreens(engine, gameplay);
        if (developerTools) AddDeveloperTools(engine);
    });
}

}  // namespace dogbed

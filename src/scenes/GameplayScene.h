// The playing field of the game scene: camera, background, floor, the game controller's object with its
// components, the effects and the tutorial hand, all configured with the scene values and the art.
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Engine.h"

namespace dogbed {

class AdControl;
class ArtCatalog;
class BackgroundControl;
class BlockLoader;
class Camera;
class CameraControl;
class GameControl;
class GridControl;
class InputControl;
class KeyboardPlay;
class MoveHistory;

struct GameplayScene {
    Camera* camera = nullptr;
    CameraControl* cameraControl = nullptr;
    BackgroundControl* background = nullptr;
    GameObject* floor = nullptr;
    GameObject* controller = nullptr;
    GameControl* game = nullptr;
    GridControl* grid = nullptr;
    BlockLoader* loader = nullptr;
    InputControl* input = nullptr;
    MoveHistory* history = nullptr;
    KeyboardPlay* keyboard = nullptr;
    AdControl* ads = nullptr;
};

// Builds it inside the caller's Engine::Build, so every component is configured before it wakes.
GameplayScene BuildGameplayScene(Engine& engine);

// Also under the editor and the developer tools: the tiled wallpaper behind everything, and a pointing
// hand over the dogs, hidden until it is wanted.
GameObject& BuildWallpaper(Engine& engine, const ArtCatalog& art, glm::vec2 size);
GameObject& BuildHand(Engine& engine, const ArtCatalog& art, const std::string& name, int sortingOrder,
                      glm::vec3 position);

}  // namespace dogbed

// Builds the level editor scene on an engine: the editor grid of a size set, one dog of every kind laid
// out beside it, the touch input that drags them, and LevelCreator with the set's files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace dogbed {

class Camera;
class Engine;
class InputControl;
class LevelCreator;

struct EditorScene {
    Camera* camera = nullptr;
    InputControl* input = nullptr;
    LevelCreator* creator = nullptr;
};

// `levelFolder` holds the set's files; `set` is the size set (0, 1, 2) being edited.
EditorScene BuildEditorScene(Engine& engine, int32_t set, const std::filesystem::path& levelFolder);

// The dogs wait beside the grid at this size; they grow to full size when picked up, as in the game's tray.
inline constexpr float kEditorDogScale = 0.6f;

// The top-left corner of the square in which the dog of each kind waits beside an editor grid of `side` x
// `side` cells centred on the origin: in kind order, in rows to the right of the grid, each square as wide
// as its dog is long, so that no two dogs, in whatever turns, overlap each other or the grid.
std::vector<glm::vec2> EditorDogSlots(int32_t side);
// Where the reference point of a dog of `kind` in `rotation` lies when it waits in its slot: its cells'
// box in the slot's top-left corner.
glm::vec3 EditorDogRestPlace(int32_t kind, int32_t rotation, glm::vec2 slot);
// Each kind's resting place in its first turn.
std::vector<glm::vec3> EditorDogPlaces(int32_t side);

}  // namespace dogbed

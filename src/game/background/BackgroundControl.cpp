// BackgroundControl: the diagonal scroll and its seamless jump back (the picture repeats every 4 units),
// and a tiled picture grown to cover the whole view, however wide the window.
#include "game/background/BackgroundControl.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"

namespace dogbed {
namespace {

constexpr float kRepeat = 4.0f;  // the picture repeats, and the scroll jumps back, every 4 units

}  // namespace

void BackgroundControl::Update() {
    glm::vec3 position = transform().localPosition;
    position += glm::vec3(-0.5f, -0.5f, 0.0f) * moveSpeed * engine().deltaTime();
    if (position.x <= -kRepeat && position.y < -kRepeat) position = glm::vec3(0.0f);
    transform().localPosition = position;
    // The picture rests at the origin and drifts from there: told to the renderer, so that a backend
    // scrolling it by other means knows how (the browser's page).
    if (auto* renderer = GetComponent<SpriteRenderer>()) {
        const glm::vec3 velocity = glm::vec3(-0.5f, -0.5f, 0.0f) * moveSpeed;
        renderer->drift = glm::vec2(velocity);
        renderer->drifted = glm::vec2(position);
    }
    CoverView();
}

// The drawn square reaches past the view's far edge from wherever the scroll stands; its size stays a
// multiple of two repeats, so its corner (and the pattern) never shifts as it grows.
void BackgroundControl::CoverView() {
    auto* renderer = GetComponent<SpriteRenderer>();
    Camera* camera = Camera::main();
    if (!renderer || renderer->drawMode != DrawMode::Tiled || !camera) return;
    const glm::vec3 centre = camera->transform().position();
    const float halfHeight = camera->orthographicSize;
    const float halfWidth = halfHeight * camera->aspect();
    const float reach = std::max(std::abs(centre.x) + halfWidth, std::abs(centre.y) + halfHeight) + kRepeat;
    const float side = std::ceil(2.0f * reach / (2.0f * kRepeat)) * 2.0f * kRepeat;
    const float wanted = std::max({side, renderer->size.x, renderer->size.y});
    renderer->size = glm::vec2(wanted);
}

}  // namespace dogbed

// Orthographic projection between screen pixels and world units.
#include "engine/Camera.h"

#include "engine/Engine.h"

namespace dogbed {

// Searches the scene again on each call, in object creation order, and gives null when no engine
// runs or no camera qualifies.
Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    for (GameObject* object : engine->FindGameObjectsWithTag("MainCamera")) {
        // The tag lookup already skips inactive and dying objects, so only the component's own
        // flag is left to check.
        if (auto* camera = object->GetComponent<Camera>(); camera && camera->enabled) return camera;
    }
    return nullptr;
}

int Camera::pixelWidth() const {
    return engine().screen().width;
}
int Camera::pixelHeight() const {
    return engine().screen().height;
}

float Camera::aspect() const {
    // Cast before dividing: 1000 x 500 gives 2.0, while whole-number division would turn 1920 /
    // 1080 into 1.
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    glm::vec3 eye = transform().position();
    float halfHeight = orthographicSize;
    float halfWidth = orthographicSize * aspect();
    // u and v run from -1 to 1 across the view. On a 1000 x 500 screen with size 5, x = 750 gives
    // u = 0.5, so 5 units right of the eye.
    float u = screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
    float v = screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
    return {eye.x + u * halfWidth, eye.y + v * halfHeight, eye.z + screen.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 eye = transform().position();
    float halfHeight = orthographicSize;
    float halfWidth = orthographicSize * aspect();
    // Undoes ScreenToWorldPoint, so orthographicSize must not be zero; points outside the view are
    // not clamped.
    float u = (world.x - eye.x) / halfWidth;
    float v = (world.y - eye.y) / halfHeight;
    return {(u + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
            (v + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), world.z - eye.z};
}

}  // namespace dogbed

// The orthographic camera: looks along +z from its position; converts between screen pixels and world.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace dogbed {

class Camera : public Component {
  public:
    // Half the view's height in world units.
    float orthographicSize = 5.0f;
    glm::vec4 backgroundColor{0.96f, 0.86f, 0.72f, 1.0f};

    // The camera the game draws through: the first active camera whose object is tagged "MainCamera".
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // Screen points have their origin at the bottom-left pixel; z is the distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
};

}  // namespace dogbed

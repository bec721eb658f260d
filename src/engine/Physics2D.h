// 2D colliders and overlap queries: box colliders on named layers, found by a circle.
#pragma once

#include <glm/glm.hpp>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace dogbed {

class Engine;

// Named object layers: an object's `layer` is one of these indices.
class LayerMask {
  public:
    static int NameToLayer(std::string_view name);  // -1 for an unknown name
    static int GetMask(std::initializer_list<std::string_view> names);
};

// A rectangle in its object's space, turned and scaled with the object.
class BoxCollider2D : public Component {
  public:
    glm::vec2 offset{0.0f};
    glm::vec2 size{1.0f};
    bool OverlapsCircle(const glm::vec2& centre, float radius) const;
};

class Physics2D {
  public:
    // Every enabled collider on an active object of a layer in `layerMask` that the circle touches, in the
    // order the colliders were created, so the same scene always answers the same way.
    static std::vector<BoxCollider2D*> OverlapCircleAll(Engine& engine, const glm::vec2& centre, float radius,
                                                        int layerMask = ~0);
};

}  // namespace dogbed

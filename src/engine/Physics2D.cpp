// Circle-against-box overlap tests.
#include "engine/Physics2D.h"

#include <algorithm>
#include <array>

#include "engine/Engine.h"

namespace dogbed {
namespace {

// Layer 0 is Default; the game puts its pieces on "Block".
constexpr std::array<std::string_view, 6> kLayerNames = {"Default", "TransparentFX", "Ignore Raycast",
                                                         "Block",   "Water",         "UI"};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    for (size_t i = 0; i < kLayerNames.size(); ++i) {
        if (kLayerNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        // An unknown name comes back as -1, which must not reach the shift, so it adds no bit.
        // "Block" is index 3 and adds 8.
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

bool BoxCollider2D::OverlapsCircle(const glm::vec2& centre, float radius) const {
    const Transform& t = transform();
    glm::vec3 scale = t.lossyScale();
    glm::vec3 boxCentre = t.TransformPoint(glm::vec3(offset, 0.0f));
    // Undoing the rotation lines the centre up with the box's sides, while the scale stays in, so
    // the radius is still in world units.
    glm::vec3 local = glm::inverse(t.rotation()) * (glm::vec3(centre, boxCentre.z) - boxCentre);
    // A mirrored object has a negative scale; without abs the clamp below would get its bounds the
    // wrong way round.
    glm::vec2 half = glm::abs(glm::vec2(scale.x, scale.y) * size) * 0.5f;
    // The box's closest point to the centre. With half (1, 1) and local (4, 5) it is (1, 1), the
    // gap is (3, 4), and a radius of 5 just touches. A centre inside leaves no gap.
    glm::vec2 nearest = glm::clamp(glm::vec2(local), -half, half);
    glm::vec2 gap = glm::vec2(local) - nearest;
    return glm::dot(gap, gap) <= radius * radius;
}

std::vector<BoxCollider2D*> Physics2D::OverlapCircleAll(Engine& engine, const glm::vec2& centre, float radius,
                                                        int layerMask) {
    std::vector<BoxCollider2D*> hits;
    for (const auto& object : engine.objects()) {
        if (object->destroying() || !object->activeInHierarchy()) continue;
        // The range is tested first, since shifting by a negative count or by 32 and more is
        // undefined.
        if (object->layer < 0 || object->layer > 31 || !(layerMask & (1 << object->layer))) continue;
        for (const auto& component : object->components()) {
            auto* box = dynamic_cast<BoxCollider2D*>(component.get());
            if (box && box->enabled && box->OverlapsCircle(centre, radius)) hits.push_back(box);
        }
    }
    return hits;
}

}  // namespace dogbed

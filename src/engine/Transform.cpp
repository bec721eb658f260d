// Composition of transforms through the parent chain.
#include "engine/Transform.h"

#include <algorithm>
#include <glm/gtc/constants.hpp>

namespace dogbed {

// Composes world position, rotation and scale on demand by recursing up the parent chain; nothing
// is cached, so a change to a parent shows in its children at the next read. The world setters
// work backwards, turning the target into local values through the parent's inverse. Reparenting
// uses both: it reads the world values, relinks the tree, then solves for new local ones.
glm::quat RotationZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition;
    return parent_->TransformPoint(localPosition);
}

glm::quat Transform::rotation() const {
    if (!parent_) return localRotation;
    return parent_->rotation() * localRotation;
}

glm::vec3 Transform::lossyScale() const {
    if (!parent_) return localScale;
    return parent_->lossyScale() * localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return position() + rotation() * (lossyScale() * local);
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    glm::vec3 scale = lossyScale();
    glm::vec3 unrotated = glm::inverse(rotation()) * (world - position());
    // An axis scaled to zero has no inverse, so it is divided by 1 instead, which avoids a
    // division by zero.
    auto safe = [](float s) { return s == 0.0f ? 1.0f : s; };
    return unrotated / glm::vec3(safe(scale.x), safe(scale.y), safe(scale.z));
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

float Transform::localEulerZ() const {
    glm::vec3 x = localRotation * glm::vec3(1.0f, 0.0f, 0.0f);
    float degrees = glm::degrees(std::atan2(x.y, x.x));
    // atan2 gives negative angles for clockwise turns, so -90 comes back as 270.
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

void Transform::SetLocalEulerZ(float degrees) {
    localRotation = RotationZ(degrees);
}

void Transform::RotateZ(float degrees) {
    localRotation = localRotation * RotationZ(degrees);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // The world values must be read before the relink, because afterwards they would be composed
    // through the new parent.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        auto safe = [](float s) { return s == 0.0f ? 1.0f : s; };
        // A world scale of 2 under a parent scaled by 4 gives a local scale of 0.5.
        localScale = worldScale / glm::vec3(safe(parentScale.x), safe(parentScale.y), safe(parentScale.z));
    }
}

}  // namespace dogbed

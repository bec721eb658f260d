// A scene object: name, tag, layer, active flag, transform and its components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace dogbed {

// Holds a scene object's identity, its place in the hierarchy and the components it owns.
// Components are looked up with dynamic_cast, so asking for a base class finds derived ones too.
// The searches through children recurse over the transforms and by default stop at an inactive
// object. Setting the active flag changes this object alone; children are affected because
// activeInHierarchy checks the ancestors as well.
class GameObject {
  public:
    GameObject(Engine& engine, std::string name, uint64_t id);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag;
    int layer = 0;

    Engine& engine() const { return engine_; }
    uint64_t id() const { return id_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active) { active_ = active; }
    // True once Destroy was asked for it or a parent; the object goes at the end of the frame.
    bool destroying() const { return destroying_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The direct child with this name, or a path of names separated by '/'.
    GameObject* FindChild(std::string_view path) const;

  private:
    friend class Engine;
    void Attach(std::unique_ptr<Component> component);

    Engine& engine_;
    uint64_t id_;
    Transform transform_;
    bool active_ = true;
    bool destroying_ = false;
    // Declared after transform_, so components are destroyed first, while the transform still
    // exists, though the destructor has already detached it by then.
    std::vector<std::unique_ptr<Component>> components_;
};

// T's constructor runs before Attach sets the owner, so it must not call transform() or engine().
// The returned reference stays good when more components are added, since the list holds pointers.
template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
}

// Gives the earliest added match, whether or not it is enabled, and null when there is none.
template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    }
    return nullptr;
}

// This object comes first, then each child's whole subtree in turn, so a match deep under the
// first child wins over one directly on the second.
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_.children()) {
        if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !activeInHierarchy()) return found;
    for (const auto& c : components_) {
        if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    }
    for (Transform* child : transform_.children()) {
        // The activity test is repeated for each child, so an inactive one adds nothing from its
        // whole branch.
        auto more = child->gameObject().GetComponentsInChildren<T>(includeInactive);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace dogbed

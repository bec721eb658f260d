// Scene objects and the component base's links to them.
#include "engine/GameObject.h"

#include "engine/Engine.h"

namespace dogbed {

// Ties an object into the transform hierarchy and its components to the engine. An attached
// component is given its owner before the engine hears of it, and from then on reaches its
// transform, engine and routines through that owner. Whether an object is active is worked out on
// each call by walking up the parents.
GameObject::GameObject(Engine& engine, std::string objectName, uint64_t id)
    : name(std::move(objectName)), engine_(engine), id_(id), transform_(*this) {}

GameObject::~GameObject() {
    transform_.SetParent(nullptr, false);
    // Children are detached here, not destroyed. The loop walks a copy because detaching a child
    // takes it out of the live list.
    for (Transform* child : std::vector<Transform*>(transform_.children())) child->SetParent(nullptr, false);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (!t->gameObject().active_) return false;
    }
    return true;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    engine_.OnComponentAdded(ref);
}

// With "body/ear" it looks for "body" among the direct children, then for "ear" under that one.
// The first child with a matching name is taken without trying later namesakes, inactive children
// count, and an empty path gives this object.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (Transform* child : current->transform_.children()) {
            if (child->gameObject().name == part) {
                next = &child->gameObject();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

Transform& Component::transform() const {
    return owner_->transform();
}

Engine& Component::engine() const {
    return owner_->engine();
}

bool Component::isActiveAndEnabled() const {
    return enabled && owner_->activeInHierarchy();
}

void Component::StartRoutine(Routine routine) {
    engine().AddRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    engine().StopRoutines(*this);
}

namespace {
// The action is taken by value so that the coroutine's own frame keeps it through the wait; a
// reference could dangle by the time it resumes.
Routine InvokeAfter(float seconds, std::function<void()> action) {
    co_await WaitForSeconds{seconds};
    action();
}
}  // namespace

void Component::Invoke(float seconds, std::function<void()> action) {
    StartRoutine(InvokeAfter(seconds, std::move(action)));
}

}  // namespace dogbed

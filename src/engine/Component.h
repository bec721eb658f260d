// The base of every behaviour attached to a scene object.
//
// The engine calls, all on the main thread and in the order components were created:
//   Awake()     once, when the component is created (after the whole template when instantiating one);
//   Start()     once, before the component's first frame;
//   Update()    every frame while the component is enabled and its object active;
//   OnScreenResized()  when the screen's size changes (a phone turned, a window resized), at once, so that
//               what is drawn or read next is already laid out for the new shape (started components only);
//   OnDestroy() once, when its object is destroyed at the end of a frame.
// An exception escaping any of these is caught and logged by the engine; the other components go on.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Routine.h"

namespace dogbed {

class Engine;
class GameObject;
class Transform;

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    template <class T>
    T* GetComponent() const;

    bool enabled = true;
    bool isActiveAndEnabled() const;

    // Starts a timed routine owned by this component: it runs at once to its first wait and is dropped
    // if this component is destroyed before it ends.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    // Calls `action` once `seconds` of frame time have passed (a one-step routine).
    void Invoke(float seconds, std::function<void()> action);

  protected:
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnScreenResized() {}
    virtual void OnDestroy() {}

  private:
    friend class Engine;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool started_ = false;
    bool awoken_ = false;
};

}  // namespace dogbed

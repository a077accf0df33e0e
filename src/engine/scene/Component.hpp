#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"

namespace pk {

class GameObject;
class Transform;
class Scene;

// Behaviour attached to a scene object. The scene calls the hooks:
//   Awake      once, when the object is first live (or when added to a live object)
//   OnEnable   each time it becomes live and enabled
//   Start      once, before its first Update
//   Update / LateUpdate   once per frame while live and enabled
//   OnDisable  each time it stops being live and enabled
//   OnDestroy  once, when destroyed (only if it was awoken)
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Live in the scene: enabled, and its object and all the object's parents are active. Kept
    // up to date as either changes: every frame asks it of every component.
    bool isActiveAndEnabled() const { return live_; }

    // Runs the routine at once up to its first suspension, then once per frame after the update
    // handlers, until it ends, is stopped, or this object is destroyed or deactivated.
    RoutineHandle StartRoutine(Routine routine);
    // The same for one purpose: first stops whatever routine `purpose` holds.
    RoutineHandle& StartRoutine(RoutineHandle& purpose, Routine routine);
    void StopAllRoutines();

  protected:
    // For a kind of component that has no Start, Update or LateUpdate of its own, and is final
    // so no kind made from it can add them (renderers): the frame then passes it by. Called in
    // its constructor.
    void HasNoFrameHooks() { frameHooks_ = false; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;  // enabled_, on an object live in the hierarchy
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // whether OnEnable ran without a matching OnDisable
    std::uint64_t creationIndex_ = 0;
    bool frameHooks_ = true;
    std::size_t registrySlot_ = 0;  // index in the scene's creation-order list
    std::size_t updaterSlot_ = 0;   // and in its lists of frame hooks
    std::size_t unstartedSlot_ = 0;
    std::vector<std::weak_ptr<detail::RoutineState>> routines_;
};

}  // namespace pk

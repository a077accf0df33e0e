#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.hpp"

namespace pk {

// The one scene: owns the top-level objects, runs the frame, and schedules routines.
//
// Frame order, fixed: pointer events to interface controls, Update of live components in creation
// order, LateUpdate, each routine advanced once, deferred destruction. Rendering follows, outside.
class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene most recently created and still alive.
    static Scene* Current();

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    // Destroys at once, hooks included; for tear-down code that cannot wait for the frame's end.
    void DestroyImmediate(GameObject* obj);

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Finds an object by a path of names from the top level ("GameUI/TownUI"), or none.
    GameObject* Find(const std::string& path) const;

    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : components_)
            if (c && c->isActiveAndEnabled())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && c->isActiveAndEnabled())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    // Work run at the start of each frame, before the update handlers (the interface event
    // dispatcher delivers pointer events here).
    void SetPointerPhase(std::function<void()> phase) { pointerPhase_ = std::move(phase); }

    // Advances the clock by the measured real frame time and runs one frame.
    void Step(float realSeconds);
    // The parts of a frame, for callers that need to interleave their own work.
    void RunUpdates();
    void RunLateUpdates();
    void RunRoutines();
    void FlushDestroyed();

    std::size_t routineCount() const { return routines_.size(); }

  private:
    friend class GameObject;
    friend class Component;

    void Register(Component* c);
    void Unregister(Component* c);
    void AddRoutine(std::shared_ptr<detail::RoutineState> s) { routines_.push_back(std::move(s)); }
    void DestroyNow(GameObject* obj);
    void DestroyComponentNow(Component* c);
    void CallOnDestroy(GameObject* obj);
    void Detach(GameObject* obj, std::unique_ptr<GameObject>* out);
    bool building() const { return buildDepth_ > 0; }

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> components_;  // creation order; null where destroyed until compacted
    // Of those, the ones with frame hooks (not renderers): all, and those yet to start. Same
    // order, same holes.
    std::vector<Component*> updaters_;
    std::vector<Component*> unstarted_;
    std::uint64_t nextCreationIndex_ = 0;
    bool componentsHaveHoles_ = false;
    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
    std::vector<Ref<GameObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    std::vector<Ref<GameObject>> built_;  // objects built while buildDepth_ > 0, to wake afterwards
    int buildDepth_ = 0;
    std::function<void()> pointerPhase_;
    bool tearingDown_ = false;
};

}  // namespace pk

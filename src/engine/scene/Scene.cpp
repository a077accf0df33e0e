/*
 * Runs the frame and owns the top level of the object tree, with flat lists of components beside
 * it so a frame need not walk the tree. Step advances the clock, then runs updates, late updates
 * and routines, and ends by flushing deferred destruction. Hooks called in these passes may add or
 * destroy things, so the passes walk by index, Unregister leaves null holes instead of erasing,
 * and later compaction closes them. Instantiate holds hooks back until the outermost build is
 * done.
 */
#include "engine/scene/Scene.hpp"

#include <algorithm>

#include "engine/scene/Time.hpp"

namespace pk {

namespace {
Scene* gCurrent = nullptr;
}

Scene::Scene() {
    gCurrent = this;
    Time::Reset();
}

Scene::~Scene() {
    tearingDown_ = true;
    for (auto& r : routines_) r->Stop();
    routines_.clear();
    while (!roots_.empty()) DestroyNow(roots_.back().get());
    if (gCurrent == this) gCurrent = nullptr;
}

Scene* Scene::Current() {
    return gCurrent;
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = obj.get();
    raw->parent_ = parent;
    raw->transform_.parent_ = parent ? &parent->transform_ : nullptr;
    // A new object starts with live_ true, which is wrong under an inactive parent until this
    // runs.
    raw->RefreshLive();
    if (parent)
        parent->children_.push_back(std::move(obj));
    else
        roots_.push_back(std::move(obj));
    return raw;
}

GameObject* Scene::Instantiate(const Template& t, GameObject* parent) {
    ++buildDepth_;
    GameObject* obj = CreateObject(t.name, parent);
    built_.push_back(obj);
    try {
        if (t.build) t.build(*obj);
    } catch (...) {
        --buildDepth_;
        throw;
    }
    --buildDepth_;
    // A nested build returns here with its hooks still waiting; the outermost call wakes its
    // objects too.
    if (buildDepth_ > 0) return obj;
    // The whole object is built: wake everything built meanwhile, in creation order.
    auto built = std::move(built_);
    built_.clear();
    for (auto& ref : built) {
        GameObject* o = ref.get();
        // A nested object may be reached twice, through its parent and through its own entry;
        // awoken_ and onEnableCalled_ keep its hooks from running again.
        if (o && !o->destroyRequested_ && o->activeInHierarchy()) o->PropagateActivation(true);
    }
    return obj;
}

void Scene::Destroy(GameObject* obj) {
    if (!obj || obj->destroyRequested_ || !obj->IsAlive()) return;
    obj->destroyRequested_ = true;
    pendingObjects_.push_back(obj);
}

void Scene::Destroy(Component* c) {
    if (!c || !c->IsAlive()) return;
    // The same component may be queued twice; the second Ref reads null once the first has
    // destroyed it.
    pendingComponents_.push_back(c);
}

void Scene::DestroyImmediate(GameObject* obj) {
    if (obj && obj->IsAlive()) DestroyNow(obj);
}

GameObject* Scene::Find(const std::string& path) const {
    GameObject* cur = nullptr;
    std::size_t start = 0;
    // For "GameUI/TownUI" the first pass cuts at index 6 and looks for GameUI among the roots;
    // start becomes 7, no slash is left, and TownUI is looked up among its children.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        GameObject* next = nullptr;
        if (!cur) {
            for (auto& r : roots_)
                if (r->name() == part) {
                    next = r.get();
                    break;
                }
        } else {
            next = cur->FindChild(part);
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return cur;
}

void Scene::Step(float realSeconds) {
    Time::Advance(realSeconds);
    if (pointerPhase_) pointerPhase_();
    RunUpdates();
    RunLateUpdates();
    RunRoutines();
    FlushDestroyed();
}

void Scene::RunUpdates() {
    // Components created during this pass get their Start and first Update next frame.
    const std::size_t n = unstarted_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = unstarted_[i];
        // Those not yet awake or enabled stay in the list and are tried again each frame.
        if (c && !c->started_ && c->awoken_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    }
    std::size_t w = 0;
    for (Component* c : unstarted_)
        if (c && !c->started_) {
            // The slot must follow the move, or Unregister would miss the component and leave a
            // dangling pointer.
            c->unstartedSlot_ = w;
            unstarted_[w++] = c;
        }
    unstarted_.resize(w);
    // Counted after the Start pass, so updaters_ may hold components added by it; started_ keeps
    // them out until next frame.
    const std::size_t m = updaters_.size();
    for (std::size_t i = 0; i < m; ++i) {
        Component* c = updaters_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
    }
}

void Scene::RunLateUpdates() {
    const std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
    }
}

void Scene::RunRoutines() {
    std::int64_t frame = Time::frameCount();
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto s = routines_[i];  // a copy: resuming may start routines and grow the list
        if (s->Finished()) continue;
        if (!s->ownerLife || !s->ownerLife->alive) {
            s->Stop();
            continue;
        }
        // A routine stamped with this frame's number waits for a later pass.
        if (s->startFrame == frame || !s->ReadyToResume()) continue;
        s->Resume();
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->Finished(); }),
        routines_.end());
}

void Scene::FlushDestroyed() {
    // Destroying may request more destruction (OnDestroy handlers); keep going until settled.
    while (!pendingComponents_.empty() || !pendingObjects_.empty()) {
        // Taken into a local list so requests made by the hooks go to a fresh one for the next
        // round.
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& ref : comps)
            if (Component* c = ref.get()) DestroyComponentNow(c);
        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& ref : objs)
            if (GameObject* o = ref.get()) DestroyNow(o);
    }
    // With A, null, C the loop moves C from slot 2 to 1 and records it; unstarted_ is closed up in
    // RunUpdates instead.
    if (componentsHaveHoles_) {
        std::size_t w = 0;
        for (Component* c : components_)
            if (c) {
                c->registrySlot_ = w;
                components_[w++] = c;
            }
        components_.resize(w);
        w = 0;
        for (Component* c : updaters_)
            if (c) {
                c->updaterSlot_ = w;
                updaters_[w++] = c;
            }
        updaters_.resize(w);
        componentsHaveHoles_ = false;
    }
}

void Scene::Register(Component* c) {
    c->creationIndex_ = nextCreationIndex_++;
    c->registrySlot_ = components_.size();
    components_.push_back(c);
    if (!c->frameHooks_) return;
    c->updaterSlot_ = updaters_.size();
    updaters_.push_back(c);
    c->unstartedSlot_ = unstarted_.size();
    unstarted_.push_back(c);
}

void Scene::Unregister(Component* c) {
    if (c->registrySlot_ < components_.size() && components_[c->registrySlot_] == c) {
        components_[c->registrySlot_] = nullptr;
        componentsHaveHoles_ = true;
    }
    if (c->updaterSlot_ < updaters_.size() && updaters_[c->updaterSlot_] == c)
        updaters_[c->updaterSlot_] = nullptr;
    // A started component has left this list and its old slot may now hold another, so the pointer
    // is compared before clearing.
    if (c->unstartedSlot_ < unstarted_.size() && unstarted_[c->unstartedSlot_] == c)
        unstarted_[c->unstartedSlot_] = nullptr;
}

// Runs parent first over the whole branch before DestroyNow frees it, so a hook can still reach
// its relatives; components that never woke get no OnDestroy.
void Scene::CallOnDestroy(GameObject* obj) {
    for (std::size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        c->StopAllRoutines();
        if (c->awoken_) c->OnDestroy();
    }
    for (std::size_t i = 0; i < obj->children_.size(); ++i) CallOnDestroy(obj->children_[i].get());
}

void Scene::Detach(GameObject* obj, std::unique_ptr<GameObject>* out) {
    auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == obj) {
            if (out) *out = std::move(*it);
            list.erase(it);
            return;
        }
}

void Scene::DestroyNow(GameObject* obj) {
    // A hook may destroy this same object through DestroyImmediate, so the guard is read after
    // each round of hooks before obj is touched again.
    Ref<GameObject> guard(obj);
    obj->destroyRequested_ = true;
    if (obj->activeInHierarchy()) obj->PropagateActivation(false);
    if (!guard) return;
    CallOnDestroy(obj);
    if (!guard) return;
    std::unique_ptr<GameObject> owned;
    Detach(obj, &owned);
    owned.reset();  // ~GameObject unregisters components and ends every lifetime below
}

void Scene::DestroyComponentNow(Component* c) {
    GameObject* obj = c->owner_;
    if (!obj) return;
    c->StopAllRoutines();
    if (c->onEnableCalled_) {
        c->onEnableCalled_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    auto& list = obj->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            // Must come before the erase, which frees c.
            Unregister(c);
            list.erase(it);
            return;
        }
}

}  // namespace pk

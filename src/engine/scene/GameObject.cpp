/*
 * Keeps a tree of owned objects and works out which of them are live, running component hooks when
 * that changes. SetActive and SetParent follow the same path: note the old live state, change the
 * flag or parent, let RefreshLive update the cached flags down the tree, then call
 * PropagateActivation if the object's own state flipped. While the scene is building a template
 * those hooks are held back, and Scene::Instantiate runs them later. The scene keeps raw pointers
 * to attached components, so Attach registers each one and the destructor unregisters it.
 */
#include "engine/scene/GameObject.hpp"

#include <algorithm>

#include "engine/scene/Scene.hpp"

namespace pk {

GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
    // Children and components go with their object; their lifetimes end first so references
    // held anywhere read them as gone.
    children_.clear();
    // The scene's lists hold raw pointers, so they must drop each component before clear() frees
    // it.
    for (auto& c : components_) scene_->Unregister(c.get());
    components_.clear();
}

GameObject* GameObject::FindChild(const std::string& n) const {
    for (auto& c : children_)
        if (c->name_ == n) return c.get();
    return nullptr;
}

void GameObject::RefreshLive() {
    // Reads the parent's cached flag, so a parent must be refreshed before its children; the
    // recursion below runs top down for that reason.
    const bool live = activeSelf_ && (!parent_ || parent_->live_);
    if (live == live_) return;  // the children were right for the old value, so still are
    live_ = live;
    for (auto& c : components_) c->live_ = c->enabled_ && live;
    for (auto& ch : children_) ch->RefreshLive();
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    bool wasLive = activeInHierarchy();
    activeSelf_ = on;
    RefreshLive();
    bool nowLive = activeInHierarchy();
    // Under an inactive parent both values are false, so only activeSelf_ changes and no hook
    // runs.
    if (wasLive != nowLive && !scene_->building()) PropagateActivation(nowLive);
}

void GameObject::PropagateActivation(bool nowLive) {
    // Index loops: a hook may add components or children while we walk.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (nowLive) {
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            // Awake may have switched this object off or already caused OnEnable, so both are
            // checked again after it.
            if (c->enabled_ && !c->onEnableCalled_ && activeInHierarchy()) {
                c->onEnableCalled_ = true;
                c->OnEnable();
            }
        } else {
            c->StopAllRoutines();
            if (c->onEnableCalled_) {
                c->onEnableCalled_ = false;
                c->OnDisable();
            }
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        GameObject* ch = children_[i].get();
        // A child that is off by its own flag was not live before and is not now, so its whole
        // branch is skipped.
        if (ch->activeSelf_) ch->PropagateActivation(nowLive);
    }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->live_ = raw->enabled_ && live_;
    components_.push_back(std::move(c));
    scene_->Register(raw);
    if (scene_->building() || !activeInHierarchy()) return;
    raw->awoken_ = true;
    raw->Awake();
    if (raw->enabled_ && !raw->onEnableCalled_ && activeInHierarchy() && raw->IsAlive()) {
        raw->onEnableCalled_ = true;
        raw->OnEnable();
    }
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    // Moving an object under itself or one of its descendants would make a cycle that owns itself,
    // so such calls do nothing.
    if (newParent == parent_ || newParent == this || (newParent && newParent->IsChildOf(this)))
        return;
    Vec3 worldPos = transform_.position();
    float worldRot = transform_.rotation();
    bool wasLive = activeInHierarchy();

    std::unique_ptr<GameObject> self;
    // Detach finds the owning list through parent_, so it must run before parent_ changes; self
    // owns the object until the new list takes it.
    scene_->Detach(this, &self);
    parent_ = newParent;
    transform_.parent_ = newParent ? &newParent->transform_ : nullptr;
    RefreshLive();
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        scene_->roots_.push_back(std::move(self));

    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
    }
    bool nowLive = activeInHierarchy();
    if (wasLive != nowLive && !scene_->building()) PropagateActivation(nowLive);
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int from = siblingIndex();
    if (from < 0) return;
    // The index counts places in the finished list: in A B C D, moving A to 2 leaves B C D after
    // the erase and gives B C A D.
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto item = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(item));
}

GameObject* Instantiate(const Template& t, GameObject* parent) {
    Scene* s = parent ? &parent->scene() : Scene::Current();
    return s ? s->Instantiate(t, parent) : nullptr;
}

GameObject* Instantiate(const Template& t, Vec3 position, GameObject* parent) {
    Scene* s = parent ? &parent->scene() : Scene::Current();
    if (!s) return nullptr;
    // Place it before it wakes, so Awake and OnEnable see the final position.
    Template placed{t.name, [&](GameObject& o) {
                        o.transform().SetPosition(position);
                        if (t.build) t.build(o);
                    }};
    return s->Instantiate(placed, parent);
}

void Destroy(GameObject* obj) {
    if (obj) obj->scene().Destroy(obj);
}

void Destroy(Component* c) {
    if (c && c->gameObject()) c->gameObject()->scene().Destroy(c);
}

}  // namespace pk

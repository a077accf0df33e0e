/*
 * Turns pointer samples into enter, exit, press, release, click and drag calls on the handlers of
 * scene objects. The scene runs Process in its pointer phase, and each sample goes to Deliver,
 * which finds the topmost object through RaycastAll, passes motion to Move and leaves hovering to
 * UpdateHover. The press target, drag target and hovered chain are kept between samples as refs,
 * and a ref that yields null is skipped. A handler may disable the dispatcher from inside a call,
 * so the delivery code checks enabled_ after callbacks and stops at once.
 */
#include "engine/input/EventDispatcher.hpp"

#include <algorithm>

#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"

namespace pk {

namespace {

// The dispatcher constructed last, or null once that one is destroyed; an older one still alive
// does not take over again.
EventDispatcher* gCurrent = nullptr;

// The live component of `go` implementing handler I, or none.
template <class I>
I* HandlerOn(GameObject* go) {
    // A dead or inactive object counts as having no handler, so the search in HandlerObject
    // carries on to its parent.
    if (!go || !go->IsAlive() || !go->activeInHierarchy()) return nullptr;
    for (auto& c : go->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<I*>(c.get())) return h;
    return nullptr;
}

// The first object from `go` up through its parents with a live handler I.
template <class I>
GameObject* HandlerObject(GameObject* go) {
    for (GameObject* o = go; o; o = o->parent())
        if (HandlerOn<I>(o)) return o;
    return nullptr;
}

// Looks the handler up at the moment of the call, so a component that an earlier callback disabled
// is skipped. Does nothing when `go` is null.
template <class I, class F>
void Call(GameObject* go, F&& f) {
    if (I* h = HandlerOn<I>(go)) f(*h);
}

// From the object itself out to its root; empty for null, which is how UpdateHover expresses being
// over nothing.
std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> out;
    for (GameObject* o = go; o; o = o->parent()) out.push_back(o);
    return out;
}

bool Contains(const std::vector<GameObject*>& v, const GameObject* go) {
    return std::find(v.begin(), v.end(), go) != v.end();
}

}  // namespace

EventDispatcher::EventDispatcher(Scene& scene) : scene_(scene) {
    gCurrent = this;
    // The callback captures `this`, so the destructor has to remove it. The destructor also uses
    // the scene, which must therefore outlive the dispatcher.
    scene_.SetPointerPhase([this] { Process(); });
}

EventDispatcher::~EventDispatcher() {
    scene_.SetPointerPhase(nullptr);
    if (gCurrent == this) gCurrent = nullptr;
}

EventDispatcher* EventDispatcher::current() {
    return gCurrent;
}

void EventDispatcher::SetCamera(Camera* cam) {
    camera_ = cam;
}

Camera* EventDispatcher::UsedCamera() const {
    if (Camera* c = camera_.get()) return c;
    return Camera::main();
}

void EventDispatcher::SetEnabled(bool on) {
    if (on == enabled_) return;
    if (!on) {
        // Exits are sent while enabled_ is still true and the press is still recorded. A press or
        // drag in progress is then dropped without an up, click or end-drag call.
        ExitAll();
        pressed_ = dragging_ = eligibleForClick_ = false;
        press_.reset();
        drag_.reset();
    }
    enabled_ = on;
}

// Copies the current state into the event. `delta` and `clickCount` are left to the caller, and
// worldPosition keeps its old value when there is no camera.
void EventDispatcher::FillEvent(PointerEventData& e) const {
    e.position = position_;
    e.pressPosition = pressPosition_;
    e.dragging = dragging_;
    e.pointerPress = press_.get();
    e.pointerDrag = drag_.get();
    e.pointerEnter = over_.get();
    e.hovered.clear();
    for (auto& h : hovered_)
        if (GameObject* g = h.get()) e.hovered.push_back(g);
    if (Camera* cam = UsedCamera()) e.worldPosition = cam->ScreenToWorldPoint(position_);
}

void EventDispatcher::ExitAll() {
    // The list is taken out before any handler runs, so a handler that disables the dispatcher
    // again finds nothing left to exit, and the events already show an empty hover.
    std::vector<Ref<GameObject>> old = std::move(hovered_);
    hovered_.clear();
    over_.reset();
    PointerEventData e;
    FillEvent(e);
    for (auto& ref : old)
        if (GameObject* g = ref.get())
            Call<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
}

// Exits the objects no longer under the pointer and enters the new ones: the object under the
// pointer and each of its parents, up to the part of the chain they share.
void EventDispatcher::UpdateHover(PointerEventData& e, GameObject* over) {
    // When the hovered object has gone, over_ reads null and would match a null `over` while its
    // parents are still listed in hovered_. The second test lets that case through so that they
    // get their exits.
    if (over_.get() == over && (over || hovered_.empty())) return;
    std::vector<GameObject*> oldChain;
    for (auto& h : hovered_)
        if (GameObject* g = h.get()) oldChain.push_back(g);
    std::vector<GameObject*> newChain = Chain(over);
    over_ = over;
    hovered_.clear();
    for (GameObject* g : newChain) hovered_.push_back(g);
    FillEvent(e);
    for (GameObject* g : oldChain) {
        // Shared parents get neither call: going from child B to child C of the same A exits B and
        // enters C, and A notices nothing.
        if (Contains(newChain, g)) continue;
        Call<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
        if (!enabled_) return;
    }
    // Outermost first, as the pointer crosses into the parent before the child.
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
        if (Contains(oldChain, *it)) continue;
        Call<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
        // Disabling has already sent the exits for the new chain through ExitAll, so an enter sent
        // now would never be matched by an exit.
        if (!enabled_) return;
    }
}

// The objects under a screen point, topmost first and each listed once. Empty without a camera or
// outside the picture.
std::vector<GameObject*> EventDispatcher::RaycastAll(Vec2 screen) const {
    Camera* cam = UsedCamera();
    if (!cam) return {};
    // The bars around the picture show nothing, so nothing can be hit there.
    Letterbox box = Letterbox::Fit(Screen::width(), Screen::height(), cam->referenceResolution());
    // Screen y counts up from the bottom and the letterbox down from the top: on a 1080-pixel
    // screen, y 1000 is 80 from the top.
    float fromTop = Screen::height() - screen.y;
    if (screen.x < box.offsetX || screen.x >= box.offsetX + box.width || fromTop < box.offsetY ||
        fromTop >= box.offsetY + box.height)
        return {};
    Vec3 world = cam->ScreenToWorldPoint(screen);
    std::vector<Collider*> hits = Physics::OverlapPointAll(scene_, world, layerMask);

    struct Hit {
        GameObject* go;
        int order;
        float z;
        std::uint64_t creation;
        bool hasRenderer;
        std::size_t index;
    };
    std::vector<Hit> list;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        GameObject* go = hits[i]->gameObject();
        if (!go) continue;
        bool seen = false;
        // An object with several colliders under the point is kept once, at the place of its first
        // hit.
        for (auto& h : list) seen = seen || h.go == go;
        if (seen) continue;
        // An object without a renderer sorts as order 0 at its own z, and its place among the hits
        // settles ties.
        Hit h{go, 0, go->transform().position().z, 0, false, i};
        if (auto* r = go->GetComponent<Renderer>()) {
            h.order = r->sortingOrder;
            h.z = r->SortDepth();
            h.creation = r->creationOrder();
            h.hasRenderer = true;
        }
        list.push_back(h);
    }
    // Topmost first: the reverse of drawing order.
    std::stable_sort(list.begin(), list.end(), [](const Hit& a, const Hit& b) {
        // Order outweighs depth: order 2 at z 5 comes before order 1 at z 0. At equal order the
        // smaller z wins, then the renderer created later.
        if (a.order != b.order) return a.order > b.order;
        if (a.z != b.z) return a.z < b.z;
        if (a.hasRenderer && b.hasRenderer) return a.creation > b.creation;
        return a.index > b.index;
    });
    std::vector<GameObject*> out;
    for (auto& h : list) out.push_back(h.go);
    return out;
}

void EventDispatcher::Process() {
    const auto& samples = Input::pointerSamples();
    if (!enabled_) {
        // The position is still followed while disabled, so the first movement after enabling is
        // measured from where the pointer really is.
        if (!samples.empty()) position_ = samples.back().position;
        return;
    }
    // A copy: a handler may start a new scene frame of input (tests) while we iterate.
    std::vector<PointerSample> copy = samples;
    for (const PointerSample& s : copy) {
        Deliver(s);
        if (!enabled_) return;
    }
    // Controls move under a still pointer (panels slide in), so hovering is refreshed anyway.
    if (copy.empty() && hasPointer_ && (pressed_ || !lastWasTouch_)) {
        // A lifted finger is kept out by the condition above: it is over nothing, and testing its
        // last position would bring the hover back.
        PointerEventData e;
        UpdateHover(e, TopmostAt(position_));
    }
}

GameObject* EventDispatcher::TopmostAt(Vec2 screen) const {
    std::vector<GameObject*> hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

void EventDispatcher::Deliver(const PointerSample& s) {
    if (!enabled_) {
        position_ = s.position;
        return;
    }
    hasPointer_ = true;
    lastWasTouch_ = s.touch;
    PointerEventData e;

    if (s.action == PointerAction::Down && pressed_) {
        // A press without the release of the one before (a lost event): end that one first.
        PointerSample up = s;
        up.action = PointerAction::Up;
        // The release clears pressed_, so this goes only one level deep. It carries the new
        // position, so the old press first moves there and then ends.
        Deliver(up);
        if (!enabled_) return;
    }
    if (s.action == PointerAction::Move) {
        Move(s);
        return;
    }
    if (s.action == PointerAction::Up && pressed_ && s.position != position_) {
        // A release elsewhere first moves there, so a drag ends where the finger left.
        PointerSample move = s;
        move.action = PointerAction::Move;
        Move(move);
        if (!enabled_) return;
    }
    position_ = s.position;
    GameObject* over = TopmostAt(position_);

    if (s.action == PointerAction::Down) {
        // Hover comes before the press, so an object gets its enter before its down even on touch,
        // where no movement precedes the press.
        UpdateHover(e, over);
        if (!enabled_) return;
        pressed_ = true;
        dragging_ = false;
        eligibleForClick_ = true;
        pressPosition_ = position_;
        lastPosition_ = position_;
        dragDelta_ = {};
        GameObject* target = HandlerObject<IPointerDownHandler>(over);
        // The nearest down handler takes the press; only when there is none does the nearest click
        // handler, so an object that handles just clicks still works.
        press_ = target ? target : HandlerObject<IPointerClickHandler>(over);
        // Looked up separately from the press, so a button can take the press while the list
        // around it takes the drag.
        drag_ = HandlerObject<IDragHandler>(over);
        FillEvent(e);
        e.delta = {};
        if (target)
            Call<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
        return;
    }

    // Release.
    if (pressed_) {
        GameObject* pressed = press_.get();
        GameObject* dragged = drag_.get();
        FillEvent(e);
        e.delta = {};
        if (pressed) {
            Call<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            if (!enabled_) return;
        }
        GameObject* clickTarget = HandlerObject<IPointerClickHandler>(over);
        // The press must have gone to the same object that would take a click at the release
        // point. Dragging that object itself does not cancel the click; the event's `dragging` is
        // still true then, so a handler can tell the two apart.
        if (pressed && pressed == clickTarget && eligibleForClick_) {
            double now = Time::time();
            bool isDouble = lastClick_.get() == pressed && lastClickTime_ >= 0.0 &&
                            now - lastClickTime_ < doubleClickTime;
            if (isDouble) {
                lastClickTime_ = -1.0;  // a third click starts a new pair
                lastClick_.reset();
            } else {
                lastClickTime_ = now;
                lastClick_ = pressed;
            }
            e.clickCount = isDouble ? 2 : 1;
            // The second click of a pair gets this call with clickCount 2, and then the
            // double-click call as well.
            Call<IPointerClickHandler>(pressed,
                                       [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
            if (!enabled_) return;
            if (isDouble) {
                Call<IPointerDoubleClickHandler>(
                    pressed, [&](IPointerDoubleClickHandler& h) { h.OnPointerDoubleClick(e); });
                if (!enabled_) return;
            }
        }
        // Sent only if the drag passed the threshold, and after the up and click calls.
        if (dragging_ && dragged) {
            Call<IEndDragHandler>(dragged, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
            if (!enabled_) return;
        }
        // Cleared before the hover update, so its enter and exit events no longer show a press or
        // drag. The early returns above need no clearing, as SetEnabled has done it.
        pressed_ = dragging_ = eligibleForClick_ = false;
        press_.reset();
        drag_.reset();
    }
    // A lifted finger leaves the screen; a mouse stays where it is.
    UpdateHover(e, s.touch ? nullptr : over);
}

void EventDispatcher::Move(const PointerSample& s) {
    Vec2 step = s.position - position_;
    position_ = s.position;
    PointerEventData e;
    if (pressed_) {
        // Movement adds up until a drag event delivers it, so nothing is lost below the threshold.
        // With a threshold of 10 and three moves of 4 in one direction, the third starts the drag
        // and reports 12.
        dragDelta_ += step;
        GameObject* dragged = drag_.get();
        if (!dragging_ && dragged &&
            (position_ - pressPosition_).SqrLength() >= dragThreshold * dragThreshold) {
            dragging_ = true;
            FillEvent(e);
            e.delta = dragDelta_;
            Call<IBeginDragHandler>(dragged, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            if (!enabled_) return;
        }
        if (dragging_ && dragged && dragDelta_.SqrLength() > 0.f) {
            GameObject* pressed = press_.get();
            if (pressed && pressed != dragged) {
                // Dragging something else than what took the press cancels the click.
                FillEvent(e);
                Call<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                if (!enabled_) return;
                eligibleForClick_ = false;
                // With the press forgotten, the release later sends no second up call, and this
                // branch runs once per drag.
                press_.reset();
            }
            FillEvent(e);
            e.delta = dragDelta_;
            // Emptied once copied into the event, so the next drag call reports only newer
            // movement.
            dragDelta_ = {};
            Call<IDragHandler>(dragged, [&](IDragHandler& h) { h.OnDrag(e); });
            if (!enabled_) return;
        }
        lastPosition_ = position_;
    }
    // A finger that is not down is not over anything.
    if (s.touch && !pressed_) return;
    UpdateHover(e, TopmostAt(position_));
}

// Returns the first enabled collider's object with this name whose centre is on the screen, or
// null. It does not check whether something else covers it, and `screenCenter` is written only on
// success.
GameObject* EventDispatcher::FindControl(const std::string& name, Vec2* screenCenter) const {
    Camera* cam = UsedCamera();
    if (!cam) return nullptr;
    for (Collider* c : Physics::Colliders(scene_)) {
        GameObject* go = c->gameObject();
        if (!go || go->name() != name || !c->isActiveAndEnabled()) continue;
        Vec2 centre = cam->WorldToScreenPoint(c->bounds().center());
        if (centre.x < 0 || centre.y < 0 || centre.x >= Screen::width() ||
            centre.y >= Screen::height())
            continue;  // not on the screen: not shown
        if (screenCenter) *screenCenter = centre;
        return go;
    }
    return nullptr;
}

}  // namespace pk

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/math/Vec.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

class Camera;
class Collider;
class GameObject;
class Scene;

// What a pointer event tells its control. Positions are screen pixels (origin bottom left).
// The object pointers are valid during the call only.
struct PointerEventData {
    Vec2 position;       // where the pointer is now
    Vec2 delta;          // drag: movement since the last drag event; otherwise since last frame
    Vec2 pressPosition;  // where the current press began
    Vec3 worldPosition;  // `position` on the play plane, through the dispatcher's camera
    // 1 for a single click; 2 on the second of two clicks less than doubleClickTime (game time)
    // apart on the same control. A third click starts a new pair.
    int clickCount = 0;
    bool dragging = false;
    // The object under the pointer and its parents, topmost object first.
    std::vector<GameObject*> hovered;
    GameObject* pointerPress = nullptr;  // the control that took the press
    GameObject* pointerDrag = nullptr;   // the control being dragged
    GameObject* pointerEnter = nullptr;  // the object under the pointer
};

// A component implements the handlers it wants. An event goes to the first object, from the one
// under the pointer up through its parents, that has a live component implementing it.
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// Called on the second click of a pair, after OnPointerClick.
struct IPointerDoubleClickHandler {
    virtual ~IPointerDoubleClickHandler() = default;
    virtual void OnPointerDoubleClick(const PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};
// Enter and exit go to every object of the hovered chain that has the handler.
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};

// Delivers the frame's pointer changes to interface controls: objects with a collider under the
// pointer, the topmost by drawing order (the renderer on the collider's object: sortingOrder,
// then nearer z, then newer). It runs at the start of the frame, before the update handlers.
//
//   press    -> OnPointerDown on the control under the pointer
//   release  -> OnPointerUp on the pressed control; OnPointerClick when released over it
//   moving a pressed pointer more than dragThreshold pixels -> OnBeginDrag, then OnDrag for each
//   movement, OnEndDrag on release
//   hovering -> OnPointerEnter / OnPointerExit as the object under the pointer changes
//
// Switched off, it delivers nothing at all and forgets the press in progress (the objects it saw
// as hovered get their exit as it switches off, so no control stays lit).
class EventDispatcher {
  public:
    // Installs itself as the scene's pointer phase (so Scene::Step delivers the frame's pointer
    // samples first). Make it after the scene and let it go before.
    explicit EventDispatcher(Scene& scene);
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The dispatcher of the running scene, or none.
    static EventDispatcher* current();

    void SetEnabled(bool on);
    bool enabled() const { return enabled_; }

    // The camera that maps the screen to the world for hit tests (none: Camera::main()).
    void SetCamera(Camera* cam);
    std::uint32_t layerMask = 0xFFFFFFFFu;
    float dragThreshold = 10.f;    // screen pixels
    double doubleClickTime = 1.0;  // seconds of game time

    // Delivers this frame's samples from Input (the scene's pointer phase calls it).
    void Process();
    // Delivers one pointer change (tests and the headless runner call it directly too).
    void Deliver(const PointerSample& s);

    // The objects with a collider under a screen point, topmost first.
    std::vector<GameObject*> RaycastAll(Vec2 screen) const;
    // A shown control named `name`: a live object of that name with a live collider. Its
    // collider's centre on the screen goes to `screenCenter`. None when there is no such control.
    GameObject* FindControl(const std::string& name, Vec2* screenCenter = nullptr) const;

  private:
    Camera* UsedCamera() const;
    GameObject* TopmostAt(Vec2 screen) const;
    void Move(const PointerSample& s);
    void UpdateHover(PointerEventData& e, GameObject* over);
    void ExitAll();
    void FillEvent(PointerEventData& e) const;

    Scene& scene_;
    Ref<Camera> camera_;
    bool enabled_ = true;
    bool hasPointer_ = false;    // a pointer has been seen at all
    bool lastWasTouch_ = false;  // the last sample came from a finger

    // State of the one pointer.
    bool pressed_ = false;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    Vec2 position_;
    Vec2 lastPosition_;
    Vec2 pressPosition_;
    Vec2 dragDelta_;  // movement since the last drag event
    Ref<GameObject> press_;
    Ref<GameObject> drag_;
    Ref<GameObject> over_;
    std::vector<Ref<GameObject>> hovered_;
    // Double clicks: the control and game time of the last single click.
    Ref<GameObject> lastClick_;
    double lastClickTime_ = -1.0;
};

}  // namespace pk

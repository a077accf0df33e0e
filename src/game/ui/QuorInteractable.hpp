#pragma once

#include "engine/assets/Sprite.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "game/ui/Delegate.hpp"
#include "game/ui/UIElement.hpp"

namespace pk {

using PointerCallback = Delegate<const PointerEventData&>;

// The base of everything the pointer presses, drags or hovers: buttons, map spots, the town
// scroller, the joystick, slider knobs, toggles. It receives its own object's pointer events from
// the dispatcher and hands each to an optional callback. A button derives from it and overrides
// the click handler with its action (calling this class's handler when it also wants the
// callbacks and the double-click clock).
class QuorInteractable : public UIElement,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IPointerClickHandler,
                         public IPointerDownHandler,
                         public IPointerEnterHandler,
                         public IPointerExitHandler,
                         public IPointerUpHandler {
  public:
    // Two clicks closer than this (game time) make a double click.
    static constexpr double kDoubleClickTime = 1.0;

    // Read by the derived controls that honour it.
    bool interactable = true;
    const Sprite* keyboardSelectedOutline = nullptr;
    // Game time of the last single click, or -1. Kept in double like the game clock, so that
    // two clicks exactly a second apart late in a session still count as two.
    double t = -1.0;

    PointerCallback onBeginDrag;
    PointerCallback onDrag;
    PointerCallback onEndDrag;
    PointerCallback onPointerClick;
    PointerCallback onPointerDown;
    PointerCallback onPointerEnter;
    PointerCallback onPointerExit;
    PointerCallback onPointerUp;
    Delegate<> onDoubleClick;

    virtual void OnSelect() {}
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    // Runs the double-click clock, then the click callback.
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    virtual void OnDoubleClick();

    // Whether the event's pointer is over this control's object.
    bool IsUnderPointer(const PointerEventData& e) const;
};

}  // namespace pk

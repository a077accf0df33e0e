/*
 * Hands the control's pointer events to its callbacks, and lets each click first pass through a
 * clock in t that tells double clicks from single ones.
 */
#include "game/ui/QuorInteractable.hpp"

#include <algorithm>

#include "engine/scene/Time.hpp"

namespace pk {

void QuorInteractable::OnBeginDrag(const PointerEventData& e) {
    onBeginDrag(e);
}
void QuorInteractable::OnDrag(const PointerEventData& e) {
    onDrag(e);
}
void QuorInteractable::OnEndDrag(const PointerEventData& e) {
    onEndDrag(e);
}

void QuorInteractable::OnPointerClick(const PointerEventData& e) {
    double now = Time::time();
    // With t at -1 the gap is at least 1 for any time from 0 on, so a lone click never passes.
    // Clicks at 10.0 and 10.6 do.
    if (now - t < kDoubleClickTime) {
        OnDoubleClick();
        t = -1.0;  // a third click starts a new pair
    } else {
        t = now;
    }
    // The second click of a pair arrives here too, after the double-click callback.
    onPointerClick(e);
}

void QuorInteractable::OnPointerDown(const PointerEventData& e) {
    onPointerDown(e);
}
void QuorInteractable::OnPointerEnter(const PointerEventData& e) {
    onPointerEnter(e);
}
void QuorInteractable::OnPointerExit(const PointerEventData& e) {
    onPointerExit(e);
}
void QuorInteractable::OnPointerUp(const PointerEventData& e) {
    onPointerUp(e);
}
void QuorInteractable::OnDoubleClick() {
    onDoubleClick();
}

bool QuorInteractable::IsUnderPointer(const PointerEventData& e) const {
    return std::find(e.hovered.begin(), e.hovered.end(), gameObject()) != e.hovered.end();
}

}  // namespace pk

#pragma once

#include "engine/input/EventDispatcher.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "game/ui/QuorInteractable.hpp"

namespace pk {

// Listens to another control's pointer events: while enabled, its handlers sit beside whatever
// else the control's callbacks hold. A derived class overrides the handlers it needs.
//
// Each enabling adds the handlers once more and each disabling takes one set away, so a sharer
// enabled twice without a disable in between hears every event twice.
class QuorInteractionSharer : public Component {
  public:
    Ref<QuorInteractable> interactable;

    // The enable and disable hooks, public so that a screen can hook a sharer up by hand.
    void OnEnable() override;
    void OnDisable() override;

    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnDoubleClick() {}
};

}  // namespace pk

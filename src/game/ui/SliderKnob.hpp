#pragma once

#include "game/ui/QuorInteractable.hpp"

namespace pk {

class SliderFloat;

// The slider's handle. Dragging it along the track changes the value; letting go snaps it to the
// pixel grid without raising another value event.
class SliderKnob : public QuorInteractable {
  public:
    Ref<SliderFloat> slider;

    // Remembers the slider and puts the knob at local x = xPos, keeping its local y.
    void Initialize(SliderFloat* s, float xPos);

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
};

}  // namespace pk

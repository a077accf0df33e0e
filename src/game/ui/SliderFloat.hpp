#pragma once

#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "game/ui/Delegate.hpp"

namespace pk {

class SliderKnob;

// A horizontal slider: the outline's width is the track, the filler's width shows the value and
// the knob sits at the filler's end. Widths are the sprites' drawn widths in world units.
class SliderFloat : public Component {
  public:
    // The track is this much shorter than its outline, so the knob stays inside the frame.
    static constexpr float kTrackMargin = 0.04f;

    Ref<SliderKnob> knob;
    Ref<SpriteRenderer> outline;
    Ref<SpriteRenderer> filler;
    Delegate<float> onValueChange;  // raised while the knob is dragged
    float size = 0.f;               // usable track length

    // Shows a value in [0, 1] (values outside are held to the ends); raises no event.
    void SetValue(float v);
    // The value the filler shows now.
    float value() const;

    // For the knob: the track length from the outline, and the filler's width.
    void UpdateSize();
    void SetFillerWidth(float width);

  protected:
    void Start() override;
};

}  // namespace pk

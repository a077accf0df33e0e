/*
 * Converts a value to a filler width and back, against a track length re-read from the outline on
 * each SetValue.
 */
#include "game/ui/SliderFloat.hpp"

#include "engine/math/Mathf.hpp"
#include "game/ui/SliderKnob.hpp"

namespace pk {

void SliderFloat::Start() {
    SetValue(0.f);
}

void SliderFloat::UpdateSize() {
    float width = outline ? outline->DrawnSize().x : 0.f;
    size = width - kTrackMargin;
}

void SliderFloat::SetFillerWidth(float width) {
    SpriteRenderer* f = filler.get();
    if (!f) return;
    float height = f->DrawnSize().y;
    f->size = Vec2(width, height);
}

void SliderFloat::SetValue(float v) {
    UpdateSize();
    // An outline 1.04 wide gives a track of 1.0, so a value of 0.25 puts the filler's width and
    // the knob at 0.25.
    float width = size * Mathf::Clamp01(v);
    SetFillerWidth(width);
    if (SliderKnob* k = knob.get()) k->Initialize(this, width);
}

float SliderFloat::value() const {
    if (!(size > 0.f) || !filler) return 0.f;
    return Mathf::Clamp01(filler->DrawnSize().x / size);
}

}  // namespace pk

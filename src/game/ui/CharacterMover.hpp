#pragma once

#include "engine/math/Vec.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

// Wavy text: every character of the text on this object rides a sine wave, each a little behind
// the one before. The rest positions are taken once, from the text as it is when the wave
// starts.
class CharacterMover : public Component {
  public:
    Ref<TextRenderer> label;
    Vec3 movementOffset{0.f, 1.f, 0.f};
    float waveFrequency = 2.f;
    RoutineHandle routine;

  protected:
    void OnEnable() override;

  private:
    Routine Wave();
};

}  // namespace pk

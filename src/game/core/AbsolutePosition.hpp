#pragma once

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"

namespace pk {

// Pins an object to a point given in fractions of the screen, snapped to pixels.
class AbsolutePosition : public Component {
  public:
    Vec2 position;
    Vec3 pixelOffset;

  protected:
    void Update() override;
};

}  // namespace pk

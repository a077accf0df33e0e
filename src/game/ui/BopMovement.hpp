#pragma once

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"

namespace pk {

// A gentle bob about a fixed spot, on the pixel grid, for as long as the object is shown.
class BopMovement : public Component {
  public:
    RoutineHandle routine;
    Vec3 startPoint;
    Vec3 movementOffset;
    float speed = 1.f;

  protected:
    void OnEnable() override;

  private:
    Routine Bop();
};

}  // namespace pk

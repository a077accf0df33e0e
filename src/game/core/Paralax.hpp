#pragma once

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"

namespace pk {

// A background layer that follows the rig at a fraction of its horizontal move.
class Paralax : public Component {
  public:
    float ratio = 1.f;
    Vec2 offset;

  protected:
    void Update() override;
};

}  // namespace pk

#pragma once

#include "engine/scene/Component.hpp"

namespace pk {

// A gentle sway: the object slides sideways and tilts with the sine of the game time, each object
// in its own phase given by where it stands.
class TreeSwirve : public Component {
  public:
    float moveStrength = 0.02f;
    float rotateStrength = 3.f;
    float t = 0.f;

  protected:
    void Start() override;
    void Update() override;
};

}  // namespace pk

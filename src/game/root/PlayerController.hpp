#pragma once

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"

namespace pk {

class LineRenderer;

// The steering input reduced to two values: a unit direction (or zero) and whether the player
// holds. Roots grow only while Holding; the camera leads the tip along direction. The input
// components (follow-pointer, on-screen stick) write these.
class PlayerController : public Component {
  public:
    Vec2 direction;
    bool Holding = false;
    // The active input component's object, shown only while the player controls a root.
    GameObject* currentController = nullptr;
    // The short steering indicator at the tip (two points).
    LineRenderer* controlLine = nullptr;

    // Shows or hides the input object; hidden input components do not run.
    void SetActive(bool v);

  protected:
    // After the roots have grown this frame, so the line starts at the tip the player sees.
    void LateUpdate() override;
};

}  // namespace pk

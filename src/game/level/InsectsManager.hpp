#pragma once

#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"

namespace pk {

class RootController;

// The level's creatures. No creatures live in the soil yet, so a player-driven root touches none.
class InsectsManager : public Component {
  public:
    // Contact test of a player-driven root's tip against the worms; called each processed frame.
    void CheckIfInWorm(RootController& root) { (void)root; }
    // Removes an eaten worm that has shrunk away, and its object.
    void DeleteWorm(RootController& worm);
};

}  // namespace pk

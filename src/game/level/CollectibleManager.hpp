#pragma once

#include "engine/scene/Component.hpp"

namespace pk {

class RootController;

// The collectible field of a level and what collecting does. Until the field is seeded there is
// nothing in the soil, so a root's touch test finds nothing.
class CollectibleManager : public Component {
  public:
    // The touch test of a growing root's tip; called each processed frame for every living root
    // that is not a creature.
    void TryCollect(RootController& root) { (void)root; }
};

}  // namespace pk

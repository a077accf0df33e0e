#pragma once

#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"

namespace pk {

class RootController;
struct CollectibleData;

// The collectible field of a level and what collecting does. Until the field is seeded there is
// nothing in the soil, so a root's touch test finds nothing.
class CollectibleManager : public Component {
  public:
    // The shown mineral nearest to the current root's tip; zero when none is shown.
    Vec3 closestMineral;
    // Every occupied cell of the shown window and its scene position, as two parallel lists.
    std::vector<CollectibleData*> allCurrentCollectibles;
    std::vector<Vec3> allCurrentCollectiblesPositions;

    // The touch test of a growing root's tip; called each processed frame for every living root
    // that is not a creature.
    void TryCollect(RootController& root) { (void)root; }
    // Collects an enclosed set for the current root (items already being collected are skipped).
    void CollectAll(const std::vector<CollectibleData*>& toCollect) { (void)toCollect; }
};

}  // namespace pk

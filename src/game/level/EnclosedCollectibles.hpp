#pragma once

#include <vector>

#include "engine/math/Vec.hpp"

namespace pk {

class CollectibleManager;
struct CollectibleData;

// The collectibles in play whose scene positions lie inside `polygon` (scene coordinates, the
// points of a closed root loop), in the order of the field's lists.
std::vector<CollectibleData*> GetCollectiblesInsidePolygon(const CollectibleManager& field,
                                                           const std::vector<Vec3>& polygon);

}  // namespace pk

/*
 * Hands the field's positions to PointsInsidePolygon and maps each returned index to the
 * collectible at that index, so both lists must keep the same order; indices beyond the items are
 * skipped.
 */
#include "game/level/EnclosedCollectibles.hpp"

#include "game/level/CollectibleManager.hpp"
#include "game/root/EnclosurePolygon.hpp"

namespace pk {

std::vector<CollectibleData*> GetCollectiblesInsidePolygon(const CollectibleManager& field,
                                                           const std::vector<Vec3>& polygon) {
    std::vector<CollectibleData*> result;
    const auto& items = field.allCurrentCollectibles;
    for (std::size_t j : PointsInsidePolygon(polygon, field.allCurrentCollectiblesPositions))
        if (j < items.size()) result.push_back(items[j]);
    return result;
}

}  // namespace pk

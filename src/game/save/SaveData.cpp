/*
 * Defines equality of two saves, ending at the first member that differs.
 */
#include "game/save/SaveData.hpp"

#include <bit>

namespace pk {

namespace {
// Unlike ==, this tells 0.0f from -0.0f.
bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
}  // namespace

// The members are listed by hand, so a new one must be added here or its changes go unnoticed. A
// missing list (std::nullopt) differs from an empty one.
bool SaveData::operator==(const SaveData& o) const {
    return version == o.version && money == o.money && seed == o.seed && stars == o.stars &&
           currentLevel == o.currentLevel && fossilesCollected == o.fossilesCollected &&
           wormsCollected == o.wormsCollected && waterCollected == o.waterCollected &&
           fungusCollected == o.fungusCollected && mineralCollected == o.mineralCollected &&
           SameBits(allTimeMaxDepth, o.allTimeMaxDepth) &&
           SameBits(allTimeMaxScore, o.allTimeMaxScore) && SameBits(allTimeScore, o.allTimeScore) &&
           trees == o.trees && museumItems == o.museumItems && upgrade == o.upgrade &&
           upgradeValues == o.upgradeValues && buildings == o.buildings &&
           buildingLevels == o.buildingLevels && purchases == o.purchases && zoneData == o.zoneData;
}

}  // namespace pk

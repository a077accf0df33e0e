#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/ContentObjective.hpp"
#include "game/core/ContentRefs.hpp"

namespace pk {

struct UpgradeData;

// One building at one level (content/records/buildings.json). The levels of one building share
// its `id` and are chained through `upgrade`.
struct BuildingScriptableData {
    std::string id;
    std::int32_t level = 0;
    std::string displayName;
    std::vector<SpriteRef> sprites;  // element 0 is the building's picture
    SpriteList villagerIdle;
    SpriteList villagerWalk;
    const BuildingScriptableData* upgrade = nullptr;  // the next level, none on the last
    std::vector<const UpgradeData*> skills;
    std::string upgradeDescription;
    std::string description;
    LevelObjective mission;
};

}  // namespace pk

// A building's mission measured against the player record: the all-time records, the latest
// run's counters and the trees grown on the world map.
#include <algorithm>

#include "game/core/ContentObjective.hpp"
#include "game/core/GM.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunSeams.hpp"

namespace pk {

// Picks the player's figure that matches the objective's type. Best score, total score and depth
// are all-time figures that LevelEnd::RecordRun updates at the end of a run, so a run in progress
// does not show in them yet. No objective, a target of 0 or a type without a case gives 0.
float PlayerManager::GetObjectiveCurrentValue(const LevelObjective* objective) const {
    if (!objective || objective->value == 0) return 0.f;
    const LevelSlots* zone = GM::Find<LevelSlots>();
    switch (objective->type) {
        case LevelObjectiveType::MaxScore:
            return allTimeMaxScore;
        // The sign is turned so that deeper counts as more: -12.345 becomes 1234.5.
        case LevelObjectiveType::MaxDepth:
            // A height, 0 or below, shown as a depth in centimetres.
            return allTimeMaxDepth * -100.f;
        case LevelObjectiveType::CollectMineral:
            return static_cast<float>(mineralCollected);
        case LevelObjectiveType::CollectWater:
            return static_cast<float>(waterCollected);
        case LevelObjectiveType::CollectFungus:
            return static_cast<float>(fungusCollected);
        case LevelObjectiveType::CollectWorms:
            return static_cast<float>(wormsCollected);
        // Counted from the map's slots; without them the value is 0.
        case LevelObjectiveType::PrestineTrees:
            return zone ? static_cast<float>(zone->PrestineTreeCount()) : 0.f;
        case LevelObjectiveType::CollectFossil:
            return static_cast<float>(fossilesCollected);
        case LevelObjectiveType::TreePlanted:
            return zone ? static_cast<float>(zone->TreeCount()) : 0.f;
        case LevelObjectiveType::Stars:
            return static_cast<float>(stars);
        case LevelObjectiveType::ScoreTotal:
            return allTimeScore;
    }
    return 0.f;
}

float PlayerManager::GetObjectiveCompletion(const LevelObjective* objective) const {
    if (!objective || objective->value == 0) return 0.f;
    // A value of 250 against a target of 500 gives 0.5, and 800 is cut to 1. The test above keeps
    // the divisor from being 0.
    return std::min(GetObjectiveCurrentValue(objective) / static_cast<float>(objective->value),
                    1.f);
}

}  // namespace pk

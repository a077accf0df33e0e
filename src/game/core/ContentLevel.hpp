#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/ContentRefs.hpp"

namespace pk {

// One weighted choice of a stratum: the slice kind `id`, `probability` times in the pool.
struct LevelSliceSpawner {
    std::string id;
    std::int32_t probability = 1;
};

// One stratum of a level recipe: [lengthMin, lengthMax) drawn slices, then `idTransition`.
struct LevelStrataSpawner {
    std::string idTransition;
    std::int32_t lengthMin = 1;
    std::int32_t lengthMax = 2;
    std::vector<LevelSliceSpawner> slices;
};

// A level recipe (content/records/levels.json), named so zones can list it.
struct LevelDefinition {
    std::string name;
    std::string zoneId;  // prefix of this zone's slice data file names
    std::vector<LevelStrataSpawner> stratas;
};

// A soil kind (content/records/soilTypes.json); a slice's `soilType` indexes the list.
struct SoilTypeData {
    std::string name;
    SpriteRef border;
    SpriteRef bkg;
    bool isTransition = false;
    std::int32_t mineralLevel = 0;
};

}  // namespace pk

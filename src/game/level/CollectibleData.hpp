#pragma once

#include <cstdint>

namespace pk {

// What lies in one cell of the collectible grid.
enum class CollectibleType : std::int32_t {
    Water = 0,
    Mineral = 1,
    Mycelium = 2,
    Saphire = 3,
    Poison = 4,
    Oil = 5,
};

// One occupied cell of the collectible grid. `value` is the noise sample that made it (a pocket
// fill keeps any value; a threshold record holds 0.8 or more); collecting runs `animScale` from 1
// down to 0 and leaves `value` at 0, below every threshold, so a spent record is never collected
// twice.
struct CollectibleData {
    CollectibleType type = CollectibleType::Water;
    float value = 0.f;
    // Mineral level for minerals (1 to 6 are priced); 1 for base minerals, sapphires and fungus;
    // 0 for the water, poison and oil the field makes.
    std::int32_t collectibleLevel = 0;
    float animScale = 1.f;
    bool collecting = false;
    // Uniform in [0, 1], drawn when the record is made.
    float rand = 0.f;

    CollectibleData() = default;
    // A fresh record at rest; draws `rand` from the game's random source.
    CollectibleData(float noise, CollectibleType t, std::int32_t minLvl);

    // The price of a mineral of `level`: 100 .. 500 for levels 1 to 5, 1000 for level 6, 0 else.
    static std::int32_t MineralValue(std::int32_t level);
};

// The size of a water, poison or oil droplet from its value: 0 below 0.55 (nothing shown,
// nothing collected), then 1 .. 4 at 0.55, 0.6, 0.65 and 0.7.
std::int32_t NoiseToWaterLevel(float value);

}  // namespace pk

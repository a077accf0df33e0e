/*
 * Holds the price table for minerals and the limits that turn a noise value into a droplet size,
 * next to the constructor of a record.
 */
#include "game/level/CollectibleData.hpp"

#include "engine/math/Random.hpp"

namespace pk {

CollectibleData::CollectibleData(float noise, CollectibleType t, std::int32_t minLvl)
    : type(t), value(noise), collectibleLevel(minLvl), animScale(1.f), rand(Random::value()) {}

std::int32_t CollectibleData::MineralValue(std::int32_t level) {
    switch (level) {
        case 1:
            return 100;
        case 2:
            return 200;
        case 3:
            return 300;
        case 4:
            return 400;
        case 5:
            return 500;
        case 6:
            return 1000;
        default:
            return 0;
    }
}

std::int32_t NoiseToWaterLevel(float value) {
    // The limits must stay in rising order, as each test relies on the ones before: 0.62 passes
    // over two and gives 2.
    if (value < 0.55f) return 0;
    if (value < 0.6f) return 1;
    if (value < 0.65f) return 2;
    if (value < 0.7f) return 3;
    return 4;
}

}  // namespace pk

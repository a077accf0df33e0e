#pragma once

#include <cstdint>

namespace pk {

// The map values of the collision grid: what kind of ground lies at a point. Only the values
// matter; the grid stores them as int32. The level's Obstacle carries them (Obstacle::Metal);
// roots, which lie below the level, read them here.
struct MapValue {
    static constexpr std::int32_t Oil = -2;
    static constexpr std::int32_t Poison = -1;
    static constexpr std::int32_t Normal = 0;
    static constexpr std::int32_t Dirt = 1;
    static constexpr std::int32_t Stone = 6;
    static constexpr std::int32_t Metal = 2;
    static constexpr std::int32_t Water = 3;
    static constexpr std::int32_t Gold = 4;
    static constexpr std::int32_t Air = 5;
};

}  // namespace pk

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pk {

struct LevelDefinition;

// A zone of the world map (content/records/zones.json), in map order.
struct ZoneDefinition {
    std::string name;
    std::int32_t levelCount = 0;
    std::int32_t hardCount = 0;
    std::int32_t potentialHardCount = 0;
    std::int32_t baseDifficulty = 0;  // 0 easy, 1 medium, 2 hard
    std::vector<const LevelDefinition*> easyLevels;
    std::vector<const LevelDefinition*> hardLevels;
};

}  // namespace pk

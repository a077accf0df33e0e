#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vec.hpp"

namespace pk {

// An obstacle template of the soil (content/level/obstacles.json): a sprite with a collision
// polygon (or circle) and its map value.
struct ObstacleTemplateData {
    std::string name;
    std::string sprite;
    std::int32_t value = 1;
    std::vector<Vec2> polygon;  // local corners; empty for a circle
    float circle = 0.f;         // radius, when there is no polygon
    float size = 0.f;           // half side of the rasterised square; 0: reach of the shape
    bool isBounds = false;
    bool cannotBeDug = false;
    float dugFactor = 0.3f;
    int sortingOrder = -96;

    // The half side of the square that covers the shape however it is turned.
    float Reach() const;
};

// Reads the obstacle templates; on failure says which file and field is wrong.
bool LoadObstacleTemplates(const std::string& contentDir, std::vector<ObstacleTemplateData>& out,
                           std::string& error);

// Registers the level's code-built templates by name: every obstacle template of contentDir,
// the slice shell "level_slice", the zone "level_zone", and the soil effects "dig_dust" and
// "soil_entry_burst". Sprites are looked up when an object is built (none when the art is not
// loaded, as in the slice baker). On a content error registers nothing and says why.
bool RegisterLevelTemplates(const std::string& contentDir, std::string& error);

}  // namespace pk

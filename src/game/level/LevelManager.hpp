#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "game/level/Obstacle.hpp"

namespace pk {

// Answers what lies under a point of the level. The level's slices and their collision maps come
// with level generation; until then the level is plain soil, except for the rectangles placed
// here (a development scene can lay out a cave or a band of stone with them).
class LevelManager : public Component {
  public:
    struct MapRegion {
        Vec2 min;
        Vec2 max;
        std::int32_t value = Obstacle::Normal;
    };
    std::vector<MapRegion> regions;
    // The level slot being played in the current zone.
    std::int32_t currentLevel = 0;

    // The map value at a scene point: the first region holding it, else plain soil.
    std::int32_t InObstacle(Vec3 pos) const {
        for (const MapRegion& r : regions)
            if (pos.x >= r.min.x && pos.x <= r.max.x && pos.y >= r.min.y && pos.y <= r.max.y)
                return r.value;
        return Obstacle::Normal;
    }
};

}  // namespace pk

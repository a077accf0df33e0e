#pragma once

#include <vector>

#include "engine/math/Vec.hpp"

namespace pk {

class GameObject;
class GM;
class ZoneManager;
class ZoneUI;

// Where the spots of a path of `count` levels lie on the map, in path order, centred on the
// map's middle so that the scroller's bound is half the path's length.
std::vector<Vec3> WorldMapSpotPositions(int count);
// Half the path's length: how far the map scrolls each way.
float WorldMapBound(int count);

// Builds the world map screen under the interface root: the sky and the hills that move slower
// than the meadow, the path with one spot per level slot of the zones, the zone names, the
// arrow, the level's title and difficulty, the play button, and the notice offered when a saved
// world no longer fits the game. Hands the map, its slots and the level spawner's record to the
// hub. The map starts closed.
ZoneUI* BuildWorldMap(GM& gm, GameObject& uiRoot, ZoneManager& zone);

}  // namespace pk

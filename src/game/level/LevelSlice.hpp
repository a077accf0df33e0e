#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.hpp"

namespace pk {

class DataLibrary;
class ObstacleManager;
class SpriteRenderer;
struct LevelSliceData;
struct RootTemplateData;
struct SoilTypeData;
struct Template;

// One soil slice of a level, three units tall: its collision map (ObstacleManager), its border
// and background pictures, and the obstacles, zones and creatures placed under it. Slices are
// children of the level spawner, which stands at the scene origin.
class LevelSlice : public Component {
  public:
    ObstacleManager* obstacleManager = nullptr;
    SpriteRenderer* border = nullptr;       // the left wall
    SpriteRenderer* borderRight = nullptr;  // the same wall, mirrored
    SpriteRenderer* background = nullptr;
    const SoilTypeData* soilData = nullptr;  // the soil it was dressed with

    // Dresses the empty slice from its data: soil pictures, zones, placements, the stored
    // collision map, the mineral level. Bad content (a soil type outside the list, a placement
    // naming no template, a value given to a template without an obstacle) builds nothing and
    // says what is wrong in `error`.
    bool GenerateFromData(const LevelSliceData& data, const DataLibrary& dataLibrary,
                          std::string& error);
    // `count` creatures of a template, each on a plain soil cell of the slice.
    void SpawnInsects(const RootTemplateData& insectTemplate, std::int32_t count);
    // A mole on a plain soil cell; returns its object.
    GameObject* SpawnMole(const Template& moleTemplate);
};

// The slice shell every level is built from (the library's `levelSliceTemplate`): a LevelSlice
// with its ObstacleManager over the bounds, the background, the two walls, and the walls' border
// obstacles (metal that the main root slides along).
void BuildLevelSlice(GameObject& obj);
// A zone obstacle (the library's `levelZoneTemplate`): a circle whose radius the zone sets.
void BuildLevelZone(GameObject& obj);

// The layer obstacles' shapes are on.
inline constexpr int kObstacleLayer = 9;

}  // namespace pk

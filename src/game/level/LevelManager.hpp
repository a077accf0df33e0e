#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "game/level/Obstacle.hpp"
#include "game/root/RootWorld.hpp"

namespace pk {

class LevelSlice;
class LevelSpawner;
class ObstacleManager;

// Answers what lies under a point of the level. The level is a column of soil slices stacked
// downward from the surface, each with its collision map; every question about the ground goes
// through InObstacle. Above the level and beyond its sides lies metal; a slice's bottom row,
// anything above its top row and everything below the level read as plain soil.
class LevelManager : public Component, public RootSoil {
  public:
    Ref<LevelSpawner> spawner;
    // The level's slices in spawn order, top slice first. Replaced by a new list at each
    // generation; destroyed slices stay (as absent entries) until then.
    std::vector<Ref<LevelSlice>> levelSlices;
    // Index of the level slot being played in the current zone (set by the world map, saved).
    std::int32_t currentLevel = 0;

    // Seams of the level end: the run flow fills `transition` (a screen transition running its
    // argument at the dark moment), the town fills `showTown`.
    std::function<void(std::function<void()> onDark)> transition;
    std::function<void()> showTown;

    // The map value at a scene point.
    std::int32_t InObstacle(Vec3 pos) const override;
    // Writes v into the cell under a scene point; nothing where InObstacle would read no cell.
    void SetMapValue(Vec3 pos, std::int32_t v);
    // The mineral level of the slice holding the point: a transition slice counts one level more
    // in its lower half. 0 when there is no slice there.
    std::int32_t GetMineralLevel(Vec3 pos) const;
    // The slice holding a point (the lowest one for a point below the level), or none above it.
    ObstacleManager* GetObstacleManager(Vec3 pos) const;

    // Leaving the finished level for the town: a screen transition whose dark moment opens it.
    void ValidateLevel();
    void OpenTown();

    // Only slices near the camera draw and run; see Update.
    void UpdateSliceActivation();

  protected:
    void Update() override { UpdateSliceActivation(); }

  private:
    // Where InObstacle's rules land for a point: a cell of a slice's map, or a fixed answer.
    struct Lookup {
        ObstacleManager* om = nullptr;
        std::int32_t x = 0, y = 0;
        bool cell = false;
        std::int32_t answer = Obstacle::Normal;
    };
    Lookup Find(Vec3 pos) const;
};

}  // namespace pk

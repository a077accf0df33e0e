#pragma once

#include <string>

#include "game/scene/GameScene.hpp"

namespace pk {

class GM;
class LevelSpawner;
class PlayerManager;
class PlantControl;

// One run of a species in the game scene, from a development entry until the world map leads
// there: the steering input, the level spawner on the play field, the seedling prepared (the
// level built) and the level start's plant control shown. Planting, growing the root until it
// dies and the tree's growth then follow as in the game. Standing in for the level end, the
// scenario starts over two seconds after the tree has grown, behind a screen transition.
struct RunScenario {
    GM* gm = nullptr;
    PlayerManager* player = nullptr;
    LevelSpawner* spawner = nullptr;
    PlantControl* plant = nullptr;
};

// None in `gm` when the content failed to load or there is no such species (said in `error`).
RunScenario BuildRunScenario(const GameSceneContext& ctx, const std::string& species,
                             std::string& error);

// The level's slices when no slice data files are baked: one tall slice of plain soil under the
// surface (LevelSpawner::Generate builds the baked ones).
void BuildPlainLevel(LevelSpawner& spawner, float depth);

}  // namespace pk

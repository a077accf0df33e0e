#pragma once

#include <string>

#include "game/scene/GameScene.hpp"

namespace pk {

class GM;
class LevelSpawner;
class PlayerManager;

// One run of a species in the game scene, from a development entry until the world map leads
// there: the steering input, the level spawner on the play field, the seedling prepared (the
// level built) and the level start panel open, with its plant button. Planting, growing the root
// until it dies, the tree's growth, the level end and the payout then follow as in the game; the
// payout prepares the next level (the world map is not there yet to lead back to it).
struct RunScenario {
    GM* gm = nullptr;
    PlayerManager* player = nullptr;
    LevelSpawner* spawner = nullptr;
};

// None in `gm` when the content failed to load or there is no such species (said in `error`).
RunScenario BuildRunScenario(const GameSceneContext& ctx, const std::string& species,
                             std::string& error);

// The level's slices when no slice data files are baked: one tall slice of plain soil under the
// surface (LevelSpawner::Generate builds the baked ones).
void BuildPlainLevel(LevelSpawner& spawner, float depth);

}  // namespace pk

#include "game/scene/RunScenarioScene.hpp"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/SteeringInputBuilder.hpp"
#include "game/run/LevelStart.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/scene/Backdrop.hpp"
#include "game/scene/GameScene.hpp"
#include "game/scene/GameUI.hpp"

namespace pk {

namespace {
// Slices of a development level, from the baked ones in name order.
constexpr std::size_t kScenarioSlices = 4;
constexpr float kPlainDepth = 30.f;
}  // namespace

void BuildPlainLevel(LevelSpawner& spawner, float depth) {
    LevelManager* level = GM::Find<LevelManager>();
    if (!level) return;
    spawner.DestroyRunObjects();
    GameObject* obj = spawner.scene().CreateObject("Slice", spawner.gameObject());
    auto* slice = obj->AddComponent<LevelSlice>();
    auto* soil = obj->AddComponent<ObstacleManager>();
    slice->obstacleManager = soil;
    soil->levelBounds = {-1.35f, 1.35f, -depth, 0.f};
    soil->GenerateCollisionMap();
    level->levelSlices = {slice};
}

RunScenario BuildRunScenario(const GameSceneContext& ctx, const std::string& species,
                             std::string& error) {
    RunScenario out;
    GM* gm = BuildGameScene(ctx);
    if (!gm) {
        error = "the game's content failed to load";
        return out;
    }
    PlayerManager* player = GM::Find<PlayerManager>();
    const TreeData* tree = gm->library ? gm->library->Tree(species) : nullptr;
    if (!player || !tree) {
        error = "no species \"" + species + "\"";
        return out;
    }
    player->currentTree = tree;
    player->trees = {species};
    if (player->avatar) DressAvatar(*player->avatar->gameObject(), *tree);

    // The steering input rides with the screen, as the interface does.
    GameUI* ui = GM::Find<GameUI>();
    GameObject* screen = ui ? ui->root.get() : nullptr;
    if (!screen) {
        error = "the game scene has no screen";
        return out;
    }
    SteeringInputOptions steering;
    steering.controlLineColor = gm->white.WithAlpha(0.6f);
    player->controller = BuildSteeringInput(ctx.scene, screen, steering).controller;

    // The level is built on the play field by the spawner, from the baked slices when there are
    // any, else as plain soil.
    LevelManager* level = GM::Find<LevelManager>();
    GameObject* field = gm->gameWorld.get();
    auto* spawner = ctx.scene.CreateObject("LevelSpawner", field)->AddComponent<LevelSpawner>();
    if (level) level->spawner = spawner;
    player->hooks.generateLevel = [spawner] {
        std::vector<std::string> names = LevelSpawner::SliceNames();
        std::sort(names.begin(), names.end());
        if (names.size() > kScenarioSlices) names.resize(kScenarioSlices);
        if (names.empty())
            BuildPlainLevel(*spawner, kPlainDepth);
        else
            spawner->Generate(names);
    };

    // As the world map's play button does: the level is prepared and the level start opens.
    player->NewSeedling();
    if (LevelStart* start = GM::Find<LevelStart>()) start->Show();
    out.gm = gm;
    out.player = player;
    out.spawner = spawner;
    return out;
}

}  // namespace pk

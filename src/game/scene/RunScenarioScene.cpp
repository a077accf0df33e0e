#include "game/scene/RunScenarioScene.hpp"

#include <algorithm>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/math/Random.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelRecipe.hpp"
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
constexpr float kPlainDepth = 30.f;

class OpenLevelStart : public Component {
  protected:
    void Start() override {
        if (LevelStart* start = GM::Find<LevelStart>()) start->Show();
        Destroy(gameObject());
    }
};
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

    // The level: each seedling draws a recipe with the random source (so --seed chooses it) and
    // builds its baked slices one per frame; without recipes or slices, plain soil.
    LevelManager* level = GM::Find<LevelManager>();
    if (!level) {
        error = "the game scene has no level";
        return out;
    }
    const DataLibrary* lib = gm->library;
    // The game scene's own spawner, moved onto the play field so it hides with it.
    LevelSpawner* spawner = level->spawner.get();
    if (!spawner) spawner = BuildLevelSpawner(ctx.scene, *level, *lib);
    if (GameObject* field = gm->gameWorld.get()) spawner->gameObject()->SetParent(field, false);
    spawner->onError = [](const std::string& message) { LogError("level: " + message); };
    player->hooks.generateLevel = [spawner, lib] {
        std::vector<std::string> slices;
        std::string why;
        const auto& recipes = lib->levelDefinitions;
        if (!recipes.empty()) {
            const auto& recipe = recipes[static_cast<std::size_t>(
                Random::Range(0, static_cast<int>(recipes.size())))];
            if (!ExpandLevelRecipe(recipe, LevelSpawner::SliceNames(), slices, why))
                LogError("level: " + why);
        }
        if (slices.empty())
            BuildPlainLevel(*spawner, kPlainDepth);
        else
            spawner->Generate(slices);
    };

    // As the world map's play button does: the level is prepared and the level start opens (in
    // the first frame, once the managers have started and joined the save, which it writes).
    player->NewSeedling();
    ctx.scene.CreateObject("OpenLevelStart")->AddComponent<OpenLevelStart>();
    out.gm = gm;
    out.player = player;
    out.spawner = spawner;
    return out;
}

}  // namespace pk

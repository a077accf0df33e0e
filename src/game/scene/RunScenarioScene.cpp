#include "game/scene/RunScenarioScene.hpp"

#include <algorithm>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/math/Random.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/AudioManager.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelRecipe.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootController.hpp"
#include "game/root/SteeringInputBuilder.hpp"
#include "game/run/PlantControl.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/scene/Backdrop.hpp"
#include "game/scene/GameScene.hpp"
#include "game/scene/GameUI.hpp"

namespace pk {

namespace {
constexpr float kPlainDepth = 30.f;
// How long the grown tree stands before the scenario starts over, and the covered pause.
constexpr float kTreeShowSeconds = 2.f;
constexpr float kReplayPause = 0.5f;

// Stands in for the level end until it exists: a while after the tree has grown, a screen
// transition clears the run away and prepares the next one, plant control and all.
class ScenarioReplay : public Component {
  public:
    PlayerManager* player = nullptr;
    LevelSpawner* spawner = nullptr;
    PlantControl* plant = nullptr;
    RoutineHandle routine;

    void TreeGrown() { StartRoutine(routine, Replay()); }

  private:
    Routine Replay() {
        co_await Seconds(kTreeShowSeconds);
        player->Transition(
            [this] {
                player->DestroyRunObjects();
                spawner->DestroyRunObjects();
                if (RootController* root = player->currentRoot.get()) Destroy(root->gameObject());
                player->currentRoot = nullptr;
                if (AudioManager* music = GM::Music()) music->TransitionToWorld();
                player->NewSeedling();
                plant->gameObject()->SetActive(true);
            },
            nullptr, kReplayPause);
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
    LevelSpawner* spawner = BuildLevelSpawner(ctx.scene, *level, *lib);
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

    player->NewSeedling();
    out.gm = gm;
    out.player = player;
    out.spawner = spawner;
    out.plant = BuildPlantControl(*screen);
    auto* replay = ctx.scene.CreateObject("ScenarioReplay")->AddComponent<ScenarioReplay>();
    replay->player = player;
    replay->spawner = spawner;
    replay->plant = out.plant;
    player->hooks.levelEndInit = [replay](Tree*) { replay->TreeGrown(); };
    return out;
}

}  // namespace pk

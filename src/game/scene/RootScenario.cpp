#include "game/scene/RootScenario.hpp"

#include <cmath>

#include "engine/assets/Assets.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/ContentLoader.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/core/TemplateRegistry.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/level/LevelBuilder.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelRecipe.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/level/LevelTemplates.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootTemplates.hpp"
#include "game/root/SteeringInputBuilder.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunBuilder.hpp"

namespace pk {
namespace {

// The catalogue lives as long as the scene that reads it.
struct ScenarioContent : Component {
    DataLibrary library;
};

struct Avatar : Component {};

// The player starts from a fresh record; the scenario's skills are granted right after, before
// any root grows.
struct ScenarioSkills : Component {
    PlayerManager* player = nullptr;
    std::vector<std::pair<std::string, int>> skills;
    void Start() override {
        for (const auto& [id, level] : skills)
            for (int i = 0; i < level; ++i) player->AddUpgrade(id);
    }
};

// Keeps the camera over the level's column at the main root's depth, easing toward it.
struct FollowTip : Component {
    PlayerManager* player = nullptr;
    void LateUpdate() override {
        RootController* root = player ? player->currentRoot.get() : nullptr;
        if (!root) return;
        Vec3 at = transform().position();
        const float k = Mathf::Clamp01(4.f * Time::deltaTime());
        const float y = Mathf::Lerp(at.y, root->tipPosition.y, k);
        transform().SetPosition(Vec3{at.x, y, at.z});
    }
};

// The pointer of a headless run: after a short wait it presses below the screen's centre,
// sweeps to the left, across to the right and back below; then it circles round clockwise
// (left, up, right) faster than the root can turn and stays on the right, so the root curls
// round and crosses the way it came, closing a loop; then it lets go.
struct ScriptedSweep : Component {
    float t = 0.f;
    bool pressed = false;
    bool released = false;
    void Update() override {
        t += Time::deltaTime();
        constexpr float kStart = 0.2f;
        // The circle's three quarters take less time than the root needs to follow them.
        constexpr float kCircleSeconds = 2.25f;
        const Vec2 centre{Screen::width() * 0.5f, Screen::height() * 0.5f};
        const float u = (t - kStart) / kRootScenarioSweepSeconds;
        float angle = -70.f * std::sin(2.f * Mathf::PI * Mathf::Clamp01(u));
        if (u > 1.f)
            angle =
                -270.f * Mathf::Clamp01((t - kStart - kRootScenarioSweepSeconds) / kCircleSeconds);
        const float radius = Screen::height() * 0.2f;
        const Vec2 at =
            centre +
            Vec2{std::sin(angle * Mathf::Deg2Rad), -std::cos(angle * Mathf::Deg2Rad)} * radius;
        if (t < kStart) return;
        if (!pressed) {
            Input::PushPointer({PointerAction::Down, at, false});
            pressed = true;
        } else if (t - kStart < kRootScenarioHoldSeconds) {
            Input::PushPointer({PointerAction::Move, at, false});
        } else if (!released) {
            Input::PushPointer({PointerAction::Up, at, false});
            released = true;
        }
    }
};

// A horizontal band drawn as one thick line (the cave, the ground).
void Band(Scene& scene, const char* name, Vec2 min, Vec2 max, Color c, int order) {
    auto* line = scene.CreateObject(name)->AddComponent<LineRenderer>();
    const float y = 0.5f * (min.y + max.y);
    line->positions = {{min.x, y, 0.f}, {max.x, y, 0.f}};
    line->widthMultiplier = max.y - min.y;
    line->colorGradient.SetKeys({{c, 1.f}}, {{1.f, 0.f}, {1.f, 1.f}});
    line->sortingOrder = order;
}

}  // namespace

RootScenario BuildRootScenario(Scene& scene, const std::string& contentDir,
                               const RootScenarioOptions& options, std::string& error) {
    RootScenario out;
    const std::string& species = options.species;
    // The script runs first in the frame, so the input components read this frame's pointer.
    if (options.scripted) scene.CreateObject("Script")->AddComponent<ScriptedSweep>();

    auto* content = scene.CreateObject("Content")->AddComponent<ScenarioContent>();
    if (!LoadContent(contentDir, content->library, error)) return out;
    if (!RegisterLevelTemplates(contentDir, error)) return out;
    AssetResolver resolver;
    resolver.sprite = [](const std::string& n) { return Assets::Sprite(n); };
    resolver.animation = [](const std::string& n) { return Assets::Animation(n); };
    resolver.clip = [](const std::string& n) { return Audio::Clip(n); };
    resolver.tmpl = [](const std::string& n) { return TemplateRegistry::Find(n); };
    ResolveAssets(content->library, resolver);
    const TreeData* tree = content->library.Tree(species);
    if (!tree || !tree->pivotRootTemplate) {
        error = "no species \"" + species + "\" with a main root template";
        return out;
    }

    GameObject* hubObj = scene.CreateObject("GM");
    GM* gm = hubObj->AddComponent<GM>();
    static_cast<Palette&>(*gm) = content->library.palette;
    gm->library = &content->library;

    GameObject* camObj = scene.CreateObject("Camera");
    camObj->transform().localPosition = {0.f, -1.f, -10.f};
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = Color(0.36f, 0.25f, 0.17f);

    // The avatar stands so that the roots' frame is the scene's.
    GameObject* playerObj = scene.CreateObject("Player");
    PlayerManager* player = BuildPlayerManager(*gm, *playerObj);
    player->rootOffset = {0.f, -0.1f};
    player->aliveRootsThreshold = 10;
    GameObject* avatarObj = scene.CreateObject("Avatar");
    avatarObj->transform().localPosition = {0.f, 0.1f, 0.f};
    player->avatar = avatarObj->AddComponent<Avatar>();
    // The avatar shows the species' first idle frame, standing on the ground line.
    if (const auto* idle = Assets::Animation(tree->idleAnim.animation); idle && !idle->empty()) {
        auto* look = avatarObj->AddComponent<SpriteRenderer>();
        look->sprite = idle->front();
        look->sortingOrder = 50;
    }
    player->currentTree = tree;
    auto* skills = playerObj->AddComponent<ScenarioSkills>();
    skills->player = player;
    skills->skills = options.skills;

    // The screen plane rides with the camera, as the interface does.
    GameObject* screen = scene.CreateObject("Screen", camObj);
    screen->transform().localPosition = {0.f, 0.f, -camObj->transform().localPosition.z};
    SteeringInputOptions steering;
    steering.stick = options.stick;
    steering.controlLineColor = gm->white.WithAlpha(0.6f);
    player->controller = BuildSteeringInput(scene, screen, steering).controller;

    LevelManagers levelManagers = BuildLevelManagers(*gm, *scene.CreateObject("Level"));
    LevelManager* level = levelManagers.level;
    out.spawner = BuildLevelSpawner(scene, *level, content->library);
    levelManagers.collectibles->Configure(content->library.collectibleField);

    if (options.plainBackdrop) {
        Band(scene, "Sky", {-5.f, 0.1f}, {5.f, 3.f}, Color(0.55f, 0.75f, 0.9f), -10);
        Band(scene, "Grass", {-5.f, 0.08f}, {5.f, 0.12f}, gm->green, -9);
    }

    camObj->AddComponent<FollowTip>()->player = player;

    // The level: a recipe drawn with the random source (so --seed chooses it), expanded into
    // slice files, built one slice per frame from the top while the root starts down.
    const LevelDefinition* recipe =
        options.recipe.empty() ? nullptr : content->library.Level(options.recipe);
    if (!options.recipe.empty() && !recipe) {
        error = "no level recipe \"" + options.recipe + "\"";
        return out;
    }
    if (!recipe && !content->library.levelDefinitions.empty())
        recipe = &content->library.levelDefinitions[static_cast<std::size_t>(
            Random::Range(0, static_cast<int>(content->library.levelDefinitions.size())))];
    if (!options.slices.empty()) {
        out.slices = options.slices;
    } else if (!recipe) {
        error = "no level recipes in the content";
        return out;
    } else if (!ExpandLevelRecipe(*recipe, LevelSpawner::SliceNames(), out.slices, error)) {
        return out;
    }
    out.recipe = recipe ? recipe->name : std::string();
    // A level that cannot be built says why, on screen as well as in the log (the spawner's
    // own notice).
    out.spawner->Generate(out.slices);

    // Planted at once: the main root of the species, steered from the first hold.
    RootController* root = InstantiateRoot(*tree->pivotRootTemplate, playerObj);
    player->currentRoot = root;
    player->SetControl(PlayerControlState::ROOT);
    root->InitMain();

    out.player = player;
    out.root = root;
    return out;
}

}  // namespace pk

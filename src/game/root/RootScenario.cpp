#include "game/root/RootScenario.hpp"

#include <cmath>

#include "engine/assets/Assets.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Mathf.hpp"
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
#include "game/level/CollectibleManager.hpp"
#include "game/level/InsectsManager.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootTemplates.hpp"
#include "game/root/SteeringInputBuilder.hpp"
#include "game/run/PlayerManager.hpp"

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

// Keeps the camera on the main root's tip, easing toward it.
struct FollowTip : Component {
    PlayerManager* player = nullptr;
    void LateUpdate() override {
        RootController* root = player ? player->currentRoot.get() : nullptr;
        if (!root) return;
        Vec3 at = transform().position();
        const float k = Mathf::Clamp01(4.f * Time::deltaTime());
        Vec3 to = Mathf::LerpVec3(at, root->tipPosition, k);
        transform().SetPosition(Vec3{to.x, to.y, at.z});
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
    auto* player = playerObj->AddComponent<PlayerManager>();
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
    gm->player = player;

    // The screen plane rides with the camera, as the interface does.
    GameObject* screen = scene.CreateObject("Screen", camObj);
    screen->transform().localPosition = {0.f, 0.f, -camObj->transform().localPosition.z};
    SteeringInputOptions steering;
    steering.stick = options.stick;
    steering.controlLineColor = gm->white.WithAlpha(0.6f);
    player->controller = BuildSteeringInput(scene, screen, steering).controller;

    auto* level = scene.CreateObject("Level")->AddComponent<LevelManager>();
    gm->level = level;
    // One wide slice of plain soil with a band of air a little below the surface: the root
    // falls through it.
    GameObject* sliceObj = scene.CreateObject("Slice", level->gameObject());
    auto* slice = sliceObj->AddComponent<LevelSlice>();
    auto* soil = sliceObj->AddComponent<ObstacleManager>();
    slice->obstacleManager = soil;
    soil->levelBounds = {-12.f, 12.f, -3.f, 0.f};
    GameObject* cave = scene.CreateObject("Cave", sliceObj);
    const Vec2 lo{kRootScenarioCaveLeft, kRootScenarioCaveBottom};
    const Vec2 hi{kRootScenarioCaveRight, kRootScenarioCaveTop};
    cave->transform().localPosition = {(lo.x + hi.x) / 2.f, (lo.y + hi.y) / 2.f, 0.f};
    const Vec2 half = (hi - lo) * 0.5f;
    cave->AddComponent<PolygonCollider>(std::vector<Vec2>{
        {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}});
    cave->AddComponent<Obstacle>()->value = Obstacle::Air;
    cave->GetComponent<Obstacle>()->size = half.x + 0.01f;
    soil->GenerateCollisionMap();
    level->levelSlices.push_back(slice);
    gm->collectibleManager = scene.CreateObject("Collectibles")->AddComponent<CollectibleManager>();
    gm->insects = scene.CreateObject("Insects")->AddComponent<InsectsManager>();

    if (options.plainBackdrop) {
        Band(scene, "Sky", {-5.f, 0.1f}, {5.f, 3.f}, Color(0.55f, 0.75f, 0.9f), -10);
        Band(scene, "Grass", {-5.f, 0.08f}, {5.f, 0.12f}, gm->green, -9);
        Band(scene, "Cave", {kRootScenarioCaveLeft, kRootScenarioCaveBottom},
             {kRootScenarioCaveRight, kRootScenarioCaveTop}, Color(0.16f, 0.11f, 0.09f), -8);
    }

    camObj->AddComponent<FollowTip>()->player = player;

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

#include "game/scene/RootScenarioScene.hpp"

#include <algorithm>

#include "engine/assets/Assets.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {

namespace {

constexpr float kCaveSpacing = 1.1f;

// The scenario's band of air becomes a row of caves across the field, each hollow the air it is
// drawn as (the band itself would let the root fall through the soil between the caves).
void PlaceCaves(Scene& scene, GameObject* parent, LevelManager& level) {
    const Sprite* cave = Assets::Sprite("cave_l");
    if (!cave) return;
    level.regions.erase(
        std::remove_if(level.regions.begin(), level.regions.end(),
                       [](const LevelManager::MapRegion& r) { return r.value == Obstacle::Air; }),
        level.regions.end());
    const float y = 0.5f * (kRootScenarioCaveBottom + kRootScenarioCaveTop);
    // The hollow inside the cave's rim, from its centre.
    const Vec2 hollow{0.26f, 0.12f};
    // Between the caves straight under the avatar, so the first hold goes down through soil.
    const int n = static_cast<int>(kRootScenarioFieldHalfWidth / kCaveSpacing) - 1;
    for (int k = -n; k < n; ++k) {
        const float x = (static_cast<float>(k) + 0.5f) * kCaveSpacing;
        GameObject* o = scene.CreateObject("Cave", parent);
        o->transform().SetPosition({x, y, 0.f});
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = cave;
        r->sortingOrder = -90;  // over the soil, under everything else
        level.regions.push_back(
            {{x - hollow.x, y - hollow.y}, {x + hollow.x, y + hollow.y}, Obstacle::Air});
    }
}

}  // namespace

RootScenario BuildDressedRootScenario(Scene& scene, const std::string& contentDir,
                                      const RootScenarioOptions& options, std::string& error,
                                      Backdrop* backdrop) {
    RootScenarioOptions plain = options;
    plain.plainBackdrop = false;
    RootScenario s = BuildRootScenario(scene, contentDir, plain, error);
    if (!s.root || !s.player) return s;
    Camera* cam = Camera::main();
    GM* gm = GM::I();
    if (!cam || !gm) return s;

    // The scenario's camera is its rig; the background layers follow it through the hub's camera
    // manager, as they follow the rig in the game.
    GameObject* rig = cam->gameObject();
    if (!GM::Cam()) {
        auto* cams = rig->AddComponent<CameraManager>();
        cams->cam = cam;
        cams->gameCam = cam;
        cams->pixelPerfects = {cam};
        gm->cameraManager = cams;
    }
    BackdropLayout layout;
    layout.left = -kRootScenarioFieldHalfWidth;
    layout.right = kRootScenarioFieldHalfWidth;
    layout.travel = kRootScenarioFieldHalfWidth;
    Backdrop b = BuildBackdrop(scene, *cam, *rig, layout);
    if (LevelManager* level = GM::Level()) PlaceCaves(scene, b.root, *level);
    if (s.player->avatar && s.player->currentTree)
        DressAvatar(*s.player->avatar->gameObject(), *s.player->currentTree);
    if (backdrop) *backdrop = b;
    return s;
}

}  // namespace pk

#include "game/scene/RootScenarioScene.hpp"

#include "engine/assets/Assets.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {

namespace {

// The scenario's band of air, shown as a row of cave hollows across the field.
void DrawCaveBand(Scene& scene, GameObject* parent) {
    const Sprite* cave = Assets::Sprite("cave_l");
    if (!cave) return;
    auto* r = scene.CreateObject("CaveBand", parent)->AddComponent<SpriteRenderer>();
    r->sprite = cave;
    r->tiled = true;
    const float w = cave->worldSize().x;
    // Whole caves, centred on the avatar's spot.
    const int count = 2 * static_cast<int>(kRootScenarioFieldHalfWidth / w);
    r->size = {count * w, cave->worldSize().y};
    r->sortingOrder = -90;  // over the soil, under everything else
    r->transform().SetPosition({0.f, 0.5f * (kRootScenarioCaveBottom + kRootScenarioCaveTop), 0.f});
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
    DrawCaveBand(scene, b.root);
    if (s.player->avatar && s.player->currentTree)
        DressAvatar(*s.player->avatar->gameObject(), *s.player->currentTree);
    if (backdrop) *backdrop = b;
    return s;
}

}  // namespace pk

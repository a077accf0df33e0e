/*
 * Builds the root scenario without its plain colour bands, then lays the backdrop around the main
 * camera and dresses the avatar for the player's current tree. The camera and the hub are looked
 * up only once the scenario is built, since the backdrop hangs on both.
 */
#include "game/scene/RootScenarioScene.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {

RootScenario BuildDressedRootScenario(Scene& scene, const std::string& contentDir,
                                      const RootScenarioOptions& options, std::string& error,
                                      Backdrop* backdrop) {
    RootScenarioOptions plain = options;
    plain.plainBackdrop = false;
    RootScenario s = BuildRootScenario(scene, contentDir, plain, error);
    // From here an early return leaves `*backdrop` untouched, so a caller must not count on it
    // being filled.
    if (!s.root || !s.player) return s;
    Camera* cam = Camera::main();
    GM* gm = GM::I();
    if (!cam || !gm) return s;

    // The scenario's camera is its rig; the background layers follow it through the hub's camera
    // manager, as they follow the rig in the game.
    GameObject* rig = cam->gameObject();
    // A camera manager already registered is kept; otherwise the one camera fills each of the
    // manager's camera slots.
    if (!GM::Cam()) {
        auto* cams = rig->AddComponent<CameraManager>();
        cams->cam = cam;
        cams->gameCam = cam;
        cams->pixelPerfects = {cam};
        gm->cameraManager = cams;
    }
    BackdropLayout layout;
    Backdrop b = BuildBackdrop(scene, *cam, *rig, layout);
    if (s.player->avatar && s.player->currentTree)
        DressAvatar(*s.player->avatar->gameObject(), *s.player->currentTree);
    if (backdrop) *backdrop = b;
    return s;
}

}  // namespace pk

#include "game/scene/GameScene.hpp"

#include <memory>

#include "engine/assets/Assets.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/AudioManager.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/ContentLoader.hpp"
#include "game/core/FollowPlayer.hpp"
#include "game/core/FrameBuilder.hpp"
#include "game/core/GM.hpp"
#include "game/core/InputManager.hpp"
#include "game/core/SFX.hpp"
#include "game/core/TemplateRegistry.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/level/LevelBuilder.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/level/LevelTemplates.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunBuilder.hpp"
#include "game/run/RunObjects.hpp"
#include "game/run/RunScreens.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scene/Backdrop.hpp"
#include "game/scene/GameUI.hpp"
#include "game/ui/SpriteAnimator.hpp"
#include "game/worldmap/ZoneBuilder.hpp"
#include "game/worldmap/ZoneManager.hpp"

namespace pk {

namespace {

// The avatar stands on the ground line, so the roots' frame (its position plus the root offset)
// is the scene's; the camera rests this far above it.
constexpr float kGroundLine = 0.1f;
constexpr float kCameraRest = 1.2f;

std::shared_ptr<DataLibrary> LoadCatalogue(const GameSceneContext& ctx) {
    auto lib = std::make_shared<DataLibrary>();
    std::string error;
    if (!LoadContent(ctx.contentDir, *lib, error)) {
        LogError("content failed to load:\n" + error);
        return nullptr;
    }
    // The art is loaded once: loading it again would free every sprite and font already handed
    // out.
    if (!Assets::Font("default")) {
        std::string assetError;
        if (!Assets::Load(ctx.contentDir, ctx.generatedDir, &assetError))
            LogWarning("art failed to load: " + assetError);
    }
    if (Audio::ClipNames().empty()) {
        std::string audioError;
        if (!Audio::Load(ctx.contentDir, &audioError))
            LogWarning("sound failed to load: " + audioError);
    }
    std::string levelError;
    if (!RegisterLevelTemplates(ctx.contentDir, levelError))
        LogError("level templates failed to load:\n" + levelError);
    AssetResolver resolver;
    resolver.sprite = [](const std::string& n) { return Assets::Sprite(n); };
    resolver.animation = [](const std::string& n) { return Assets::Animation(n); };
    resolver.clip = [](const std::string& n) { return Audio::Clip(n); };
    resolver.tmpl = [](const std::string& n) { return TemplateRegistry::Find(n); };
    // The game runs on without them. Its own content is proven by the content checker in the
    // tests (what is unresolved there is art still to be drawn and objects still to be built), so
    // only a content folder of someone else's is reported.
    std::vector<std::string> missing = ResolveAssets(*lib, resolver);
    if (!missing.empty() && !ctx.ownContent)
        LogWarning(std::to_string(missing.size()) + " names in " + ctx.contentDir +
                   " are not drawn, recorded or built, first: " + missing.front() +
                   " (build/tools/content-check/pelkira-content-check " + ctx.contentDir +
                   " lists the art and sounds)");
    return lib;
}

}  // namespace

GM* BuildGameScene(const GameSceneContext& ctx) {
    Scene& scene = ctx.scene;
    std::shared_ptr<DataLibrary> lib = LoadCatalogue(ctx);
    if (!lib) return nullptr;

    // Each folder builds its own objects, in this order, which is also the order of every
    // frame: components update in the order they were made, after the pointer events and before
    // the follower's LateUpdate. So the hub wakes first (its start-up policy before any other
    // component), the frame's services and the managers of the level and the run update before
    // any root (roots are made during a run, after all of them) and so see the roots' previous
    // step, and the camera follows the main root's tip after every root has grown this frame.
    GM* gm = BuildHub(scene, lib);
    GameObject* hub = gm->gameObject();
    CameraRig camera = BuildCameraRig(scene, *gm);
    ConnectFollowerToRun(*camera.follow);

    GameObject* uiObj = scene.CreateObject("GameUI", camera.screenCamera);
    uiObj->transform().localPosition = {0.f, 0.f, 10.f};
    auto* ui = uiObj->AddComponent<GameUI>();
    ui->root = uiObj;
    gm->Provide<GameUI>(ui);

    GameObject* world = scene.CreateObject("GameWorld");
    world->SetActive(false);  // shown when a run is set up
    gm->gameWorld = world;

    BuildSound(scene, *gm, *hub);
    BuildZoneManager(*gm, *hub, *lib);
    LevelManagers levelManagers = BuildLevelManagers(*gm, *hub);
    BuildLevelSpawner(scene, *levelManagers.level, *lib);
    levelManagers.collectibles->Configure(lib->collectibleField);
    gm->save = hub->AddComponent<SaveManager>();
    PlayerManager* player = BuildPlayerManager(*gm, *hub);

    // The surface and the underground as they look between runs: the avatar of the first species
    // stands idle where the roots start, and the camera rests above it.
    GameObject* avatarObj = scene.CreateObject("Avatar");
    avatarObj->transform().localPosition = {0.f, kGroundLine, 0.f};
    player->rootOffset = {0.f, -kGroundLine};
    if (!lib->trees.empty()) {
        player->currentTree = &lib->trees.front();
        DressAvatar(*avatarObj, lib->trees.front());
    }
    BuildRunObjects(*player, *avatarObj, *uiObj, *lib);
    camera.follow->customCamTarget =
        avatarObj->transform().localPosition + Vec3{0.f, kCameraRest, 0.f};
    BuildBackdrop(scene, *camera.camera, *camera.rig);
    BuildRunScreens(*gm, *uiObj);
    return gm;
}

}  // namespace pk

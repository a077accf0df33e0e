#include "game/scene/GameScene.hpp"

#include <memory>

#include "engine/assets/Assets.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/AudioManager.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/ContentLoader.hpp"
#include "game/core/FollowPlayer.hpp"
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
#include "game/worldmap/ZoneManager.hpp"

namespace pk {

namespace {

// The music loops by clip name (content/music).
constexpr const char* kMusicWorld = "above";
constexpr const char* kMusicGround = "underground";
constexpr const char* kMusicShop = "shop";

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
    // out (the text renderers' default font among them).
    if (!Assets::Font("default")) {
        std::string assetError;
        if (!Assets::Load(ctx.contentDir, ctx.generatedDir, &assetError))
            LogWarning("art failed to load: " + assetError);
    }
    if (!TextRenderer::defaultFont()) TextRenderer::SetDefaultFont(Assets::Font("default"));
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

AudioSource* MusicTrack(GameObject* parent, const char* clip, float volume) {
    GameObject* o = parent->scene().CreateObject(clip, parent);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = Audio::Clip(clip);
    s->loop = true;
    s->volume = volume;
    s->outputAudioMixerGroup = AudioMixer::Main().FindGroup("Music");
    if (s->clip) s->Play();
    return s;
}

}  // namespace

GM* BuildGameScene(const GameSceneContext& ctx) {
    Scene& scene = ctx.scene;
    std::shared_ptr<DataLibrary> lib = LoadCatalogue(ctx);
    if (!lib) return nullptr;

    // The hub comes first so its start-up policy runs before any other component wakes.
    GameObject* hub = scene.CreateObject("GM");
    GM* gm = hub->AddComponent<GM>();
    gm->libraryOwner = lib;
    gm->library = lib.get();
    static_cast<Palette&>(*gm) = lib->palette;

    auto* input = hub->AddComponent<InputManager>();
    input->eventSystem = EventDispatcher::current();
    gm->input = input;

    // The camera rig: the follower moves it; the screen camera and every screen ride on it.
    GameObject* rig = scene.CreateObject("CameraRig");
    auto* cams = rig->AddComponent<CameraManager>();
    auto* follow = rig->AddComponent<FollowPlayer>();
    GameObject* camObj = scene.CreateObject("ScreenCamera", rig);
    camObj->transform().localPosition = {0.f, 0.f, -10.f};
    auto* cam = camObj->AddComponent<Camera>();
    cam->isMain = true;
    cam->backgroundColor = lib->palette.black;
    cams->cam = cam;
    cams->gameCam = cam;
    cams->paralaxCam = cam;
    cams->pixelPerfects = {cam};
    cams->follow = follow;
    follow->quad = scene.CreateObject("Quad", rig);
    // The rig moves by whole pixels; the screen camera's picture is shifted by what the snap
    // dropped (FollowPlayer writes it into the camera's display offset).
    follow->smoothing = true;
    follow->fogMask = scene.CreateObject("FogMask");
    follow->FollowSpeed = 4.f;
    follow->FollowUndergroundSpeed = 6.f;
    follow->lead = 0.6f;
    follow->camBounds = {-1.35f, 1.35f, -1000.f, 6.f};
    follow->readRun = [](FollowPlayer::Input& in) {
        PlayerManager* p = GM::Find<PlayerManager>();
        if (!p || p->currentState != PlayerControlState::ROOT || !p->currentRoot) return;
        in.rootState = true;
        in.tip = p->currentRoot->tipPosition;
        in.direction = p->controller ? p->controller->direction : Vec2{};
        in.rootOffsetY = p->rootOffset.y;
    };
    gm->cameraManager = cams;

    GameObject* uiObj = scene.CreateObject("GameUI", camObj);
    uiObj->transform().localPosition = {0.f, 0.f, 10.f};
    auto* ui = uiObj->AddComponent<GameUI>();
    ui->root = uiObj;
    gm->Provide<GameUI>(ui);

    GameObject* world = scene.CreateObject("GameWorld");
    world->SetActive(false);  // shown when a run is set up
    gm->gameWorld = world;

    // Sound: three loops side by side and one shared source for every effect.
    GameObject* music = scene.CreateObject("Music", hub);
    auto* audio = hub->AddComponent<AudioManager>();
    audio->musicMixer = AudioMixer::Main().FindGroup("Music");
    audio->sfxMixer = AudioMixer::Main().FindGroup("SFX");
    audio->musicWorld = MusicTrack(music, kMusicWorld, 1.f);
    audio->musicGround = MusicTrack(music, kMusicGround, 0.f);
    audio->musicShop = MusicTrack(music, kMusicShop, 0.f);
    gm->audioManager = audio;
    GameObject* sfxObj = scene.CreateObject("SFX", hub);
    auto* sfxSource = sfxObj->AddComponent<AudioSource>();
    sfxSource->outputAudioMixerGroup = audio->sfxMixer;
    auto* sfx = sfxObj->AddComponent<SFX>();
    sfx->source = sfxSource;
    gm->sfx = sfx;

    auto* zone = hub->AddComponent<ZoneManager>();
    for (auto& z : lib->zones) zone->zoneScriptables.push_back(&z);
    gm->Provide<ZoneManager>(zone);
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
    follow->customCamTarget = avatarObj->transform().localPosition + Vec3{0.f, kCameraRest, 0.f};
    BuildBackdrop(scene, *cam, *rig);
    BuildRunScreens(*gm, *uiObj);
    return gm;
}

}  // namespace pk

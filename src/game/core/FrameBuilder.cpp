#include "game/core/FrameBuilder.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/AudioManager.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/FollowPlayer.hpp"
#include "game/core/GM.hpp"
#include "game/core/InputManager.hpp"
#include "game/core/SFX.hpp"

namespace pk {

namespace {

// The music loops by clip name (content/music).
constexpr const char* kMusicWorld = "above";
constexpr const char* kMusicGround = "underground";
constexpr const char* kMusicShop = "shop";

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

GM* BuildHub(Scene& scene, std::shared_ptr<const DataLibrary> library) {
    GameObject* hub = scene.CreateObject("GM");
    GM* gm = hub->AddComponent<GM>();
    gm->library = library.get();
    if (library) static_cast<Palette&>(*gm) = library->palette;
    gm->libraryOwner = std::move(library);
    auto* input = hub->AddComponent<InputManager>();
    input->eventSystem = EventDispatcher::current();
    gm->input = input;
    return gm;
}

CameraRig BuildCameraRig(Scene& scene, GM& gm) {
    CameraRig r;
    // The follower moves the rig; the screen camera and every screen ride on it.
    r.rig = scene.CreateObject("CameraRig");
    r.cameras = r.rig->AddComponent<CameraManager>();
    r.follow = r.rig->AddComponent<FollowPlayer>();
    r.screenCamera = scene.CreateObject("ScreenCamera", r.rig);
    r.screenCamera->transform().localPosition = {0.f, 0.f, -10.f};
    r.camera = r.screenCamera->AddComponent<Camera>();
    r.camera->isMain = true;
    r.camera->backgroundColor = gm.black;
    r.cameras->cam = r.camera;
    r.cameras->gameCam = r.camera;
    r.cameras->paralaxCam = r.camera;
    r.cameras->pixelPerfects = {r.camera};
    r.cameras->follow = r.follow;
    r.follow->quad = scene.CreateObject("Quad", r.rig);
    // The rig moves by whole pixels; the screen camera's picture is shifted by what the snap
    // dropped (FollowPlayer writes it into the camera's display offset).
    r.follow->smoothing = true;
    r.follow->fogMask = scene.CreateObject("FogMask");
    r.follow->FollowSpeed = 4.f;
    r.follow->FollowUndergroundSpeed = 6.f;
    r.follow->lead = 0.6f;
    r.follow->camBounds = {-1.35f, 1.35f, -1000.f, 6.f};
    // Landscape: the view (4.8 units) is wider than the level (2.7), so it stays centred on it,
    // and rest views are shown 0.65 lower than the portrait framing, which puts the ground of a
    // view framed on the avatar 55 pixels under the centre: the grown tree fits above it and
    // the first soil below.
    r.follow->camBoundsWide = Vec4Bounds{-2.4f, 2.4f, -1000.f, 6.f};
    r.follow->wideTargetShift = {0.f, -0.65f, 0.f};
    gm.cameraManager = r.cameras;
    return r;
}

void BuildSound(Scene& scene, GM& gm, GameObject& hub) {
    GameObject* music = scene.CreateObject("Music", &hub);
    auto* audio = hub.AddComponent<AudioManager>();
    audio->musicMixer = AudioMixer::Main().FindGroup("Music");
    audio->sfxMixer = AudioMixer::Main().FindGroup("SFX");
    audio->musicWorld = MusicTrack(music, kMusicWorld, 1.f);
    audio->musicGround = MusicTrack(music, kMusicGround, 0.f);
    audio->musicShop = MusicTrack(music, kMusicShop, 0.f);
    gm.audioManager = audio;
    GameObject* sfxObj = scene.CreateObject("SFX", &hub);
    auto* sfxSource = sfxObj->AddComponent<AudioSource>();
    sfxSource->outputAudioMixerGroup = audio->sfxMixer;
    auto* sfx = sfxObj->AddComponent<SFX>();
    sfx->source = sfxSource;
    gm.sfx = sfx;
}

}  // namespace pk

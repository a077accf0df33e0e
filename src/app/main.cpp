#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/AppMode.hpp"
#include "app/DemoScene.hpp"
#include "app/Options.hpp"
#include "engine/assets/Assets.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/math/Random.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/Application.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/storage/TextResources.hpp"
#include "platform/sdl/Display.hpp"
#include "platform/sdl/Platform.hpp"
#include "platform/sdl/Runner.hpp"

#if __has_include("engine/audio/Audio.hpp")
#include "engine/audio/Audio.hpp"
#define PK_HAS_AUDIO 1
#endif
#if __has_include("engine/audio/OfflineAudio.hpp")
#include "engine/audio/OfflineAudio.hpp"
#define PK_HAS_OFFLINE_AUDIO 1
#endif
#if __has_include("platform/audio/AudioDevice.hpp")
#include "platform/audio/AudioDevice.hpp"
#define PK_HAS_AUDIO_DEVICE 1
#endif
#if __has_include("game/scene/GameScene.hpp")
#include "game/scene/GameScene.hpp"
#include "game/scene/GameStart.hpp"
#define PK_HAS_GAME_SCENE 1
#endif

namespace {

using namespace pk;

#ifdef PK_HAS_AUDIO
// A frame's share of rendering music where there is no worker thread: the first loop (a minute of
// music, about a second of work on a desktop) is ready some 4 s after start at 60 frames a second.
constexpr double kMusicPumpSeconds = 0.004;
#endif

int Fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "pelkira: %s\n", message.c_str());
    return code;
}

// The scene this run shows: a mode named on the command line, else the game.
const app::SceneMode* ChosenMode(const app::AppModeArgs& args) {
    for (auto& m : app::SceneModes())
        if (args.Has(m.flag)) return &m;
    return nullptr;
}

// False when the game's content failed to load (the log says which file and field).
bool BuildDefaultScene(app::AppContext& ctx) {
#ifdef PK_HAS_GAME_SCENE
    return BuildGame({ctx.scene, ctx.contentDir, ctx.generatedDir, ctx.dataDir, ctx.ownContent}) !=
           nullptr;
#else
    app::BuildDemoScene(ctx);
    return true;
#endif
}

int Run(const app::Options& o, const app::AppModeArgs& args) {
    Application::SetDevelopment(o.dev);
    platform::PlatformOptions po;
    po.dataDir = o.dataDir;
    po.headless = o.headless;
    std::string error;
    if (!platform::InitPlatform(po, &error)) return Fail(error);
    struct Shutdown {
        ~Shutdown() { platform::ShutdownPlatform(); }
    } shutdown;

    // A played game draws fresh numbers each launch; headless runs stay reproducible (seed 0
    // unless --seed says otherwise).
    if (o.seed)
        Random::InitState(*o.seed);
    else if (!o.headless)
        Random::InitState(static_cast<std::uint32_t>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
    // Headless runs are reproducible: every frame lasts 1/90 s of game time.
    if (o.fixedDt || o.headless) Time::SetFixedFrameTime(true, 1.f / 90.f);

    // What the game reads by name: the slices the build baked, then the authored ones.
    TextResources::AddRoot(o.generatedDir + "/text");
    TextResources::AddRoot(o.contentDir + "/text");
    if (!Assets::Load(o.contentDir, o.generatedDir, &error)) LogError("Assets: " + error);
#ifdef PK_HAS_AUDIO
    Audio::SetThreaded(platform::HasThreads());
    if (!Audio::Load(o.contentDir, &error)) LogError("Audio: " + error);
#endif
#ifdef PK_HAS_AUDIO_DEVICE
    // Headless runs stay silent; the mixer is exercised by its own tests.
    struct Sound : PauseListener {
        bool open = false;
        void OnApplicationPause(bool paused) override { platform::AudioDevice::SetPaused(paused); }
        ~Sound() {
            Application::RemovePauseListener(this);
            if (open) platform::AudioDevice::Close();
        }
    } sound;
    if (!o.headless) {
        sound.open = platform::AudioDevice::Open();
        Application::AddPauseListener(&sound);
    }
#endif

    std::unique_ptr<platform::Display> display =
        o.headless ? platform::Display::OpenHeadless(o.width, o.height, &error)
                   : platform::Display::OpenWindow("Pelkira", o.width, o.height, &error);
    if (!display) {
        if (o.headless) return Fail(error);
        return Fail(error +
                        "\nThere seems to be no display to open a window on. Run headless "
                        "instead, e.g.\n  pelkira --headless --frames 90 --screenshot out.png",
                    2);
    }

    int code = 0;
    {
        Scene scene;
        EventDispatcher dispatcher(scene);
        Input::Reset();
        app::AppContext ctx{scene,      args, o.contentDir, o.generatedDir, Storage::dataPath(),
                            o.headless, o.dev};
        std::error_code same;
        ctx.ownContent = std::filesystem::equivalent(o.contentDir, PELKIRA_CONTENT_DIR, same);
        if (const app::SceneMode* mode = ChosenMode(args)) {
            if (mode->devOnly && !o.dev)
                return Fail(mode->flag + " is only available in the development build (--dev)");
            mode->build(ctx);
            if (!ctx.error.empty()) return Fail(ctx.error);
        } else if (!BuildDefaultScene(ctx)) {
            return Fail("the game's content failed to load; the log says where");
        }
        platform::RunOptions ro;
        ro.frames = o.frames;
        ro.screenshots = o.screenshots;
        ro.dumps = o.dumps;
        ro.script = o.script;
#ifdef PK_HAS_AUDIO
        // Where there are no threads the music is rendered a few milliseconds a frame.
        ro.onFrame = [](float) { Audio::Pump(kMusicPumpSeconds); };
#endif
#ifdef PK_HAS_OFFLINE_AUDIO
        // Without a sound card the mixer still runs, so voices start and end as they would.
        OfflineAudio offline;
        if (o.headless)
            ro.onFrame = [&offline](float dt) {
                Audio::Pump(kMusicPumpSeconds);
                offline.Advance(dt);
            };
#endif
        code = o.headless ? platform::RunHeadless(scene, *display, dispatcher, ro, &error)
                          : platform::RunWindow(scene, *display, dispatcher, ro, &error);
        if (code != 0) Fail(error);
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    pk::app::AppModeArgs args;
    for (int i = 1; i < argc; ++i) args.args.emplace_back(argv[i]);

    if (args.Has("--help") || args.Has("-h")) {
        std::fputs(pk::app::UsageText().c_str(), stdout);
        return 0;
    }
    if (args.Has("--version")) {
        std::printf("pelkira %s\n", pk::Application::version());
        return 0;
    }
    for (auto& m : pk::app::CommandModes())
        if (args.Has(m.flag)) return m.run(args);

    pk::app::Options o;
    std::string error;
    if (!pk::app::ParseOptions(args, o, error)) return Fail(error + " (see --help)");
    return Run(o, args);
}

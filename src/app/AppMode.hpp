#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pk {
class Scene;
}

namespace pk::app {

// A mode of the game executable chosen by a command-line flag (--gallery, --toolkit-demo,
// --render-audio DIR, --scenario root, ...). Each mode lives in its own file under src/app/modes/
// and registers itself with a static AppModeRegistration, so adding one needs no edit elsewhere.
struct AppModeArgs {
    std::vector<std::string> args;  // every command-line argument, program name excluded
    // The value following `flag` ("" when absent), e.g. Value("--render-audio").
    std::string Value(const std::string& flag) const {
        for (std::size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == flag) return args[i + 1];
        return {};
    }
    bool Has(const std::string& flag) const {
        for (auto& a : args)
            if (a == flag) return true;
        return false;
    }
};

// What a scene mode gets to build its scene with. The runner owns the scene and then runs it in
// the window or headless (fixed frame time, scripted input, screenshots).
struct AppContext {
    AppContext(Scene& scene, const AppModeArgs& args, std::string contentDir,
               std::string generatedDir, std::string dataDir, bool headless = false,
               bool dev = false)
        : scene(scene),
          args(args),
          contentDir(std::move(contentDir)),
          generatedDir(std::move(generatedDir)),
          dataDir(std::move(dataDir)),
          headless(headless),
          dev(dev) {}

    Scene& scene;
    const AppModeArgs& args;
    std::string contentDir;    // the authored content/ folder
    std::string generatedDir;  // build-time outputs (atlases, baked data)
    std::string dataDir;       // the per-user data folder (saves)
    bool headless = false;
    bool dev = false;  // development environment (debug builds, or --dev)
    // The content is the game's own (see GameSceneContext); false for another --content-dir.
    bool ownContent = true;
    // Set by a mode whose scene cannot be built: the game exits with this message and code 1.
    std::string error;
};

struct SceneMode {
    std::string flag;  // "--gallery"; a mode with a value reads it with args.Value(flag)
    std::string description;
    std::function<void(AppContext&)> build;
    bool devOnly = false;  // refused outside the development environment
};

// A mode that does its work and exits without a scene (e.g. rendering audio to files).
struct CommandMode {
    std::string flag;
    std::string description;
    std::function<int(const AppModeArgs&)> run;  // the process exit code
};

std::vector<SceneMode>& SceneModes();
std::vector<CommandMode>& CommandModes();

struct AppModeRegistration {
    explicit AppModeRegistration(SceneMode m) { SceneModes().push_back(std::move(m)); }
    explicit AppModeRegistration(CommandMode m) { CommandModes().push_back(std::move(m)); }
};

}  // namespace pk::app

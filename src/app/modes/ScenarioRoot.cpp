// pelkira --dev --scenario root | root-stick
// A steerable main root on its own, against the game's backdrop (sky, hills, ground line, the
// soils from topsoil to rock): the avatar's spot, an empty level with a cave, the oak's main root
// planted at once. In the window the player steers it with the pointer ("root-stick" adds the
// on-screen stick of touch screens, which steers while the pointer holds); headless a script holds
// and sweeps the pointer left then right, then curls the root into a loop, and lets go.

#include <string>

#include "app/AppMode.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/Time.hpp"
#include "game/scene/RootScenarioScene.hpp"

namespace {

void Build(pk::app::AppContext& ctx) {
    const std::string which = ctx.args.Value("--scenario");
    if (which != "root" && which != "root-stick") {
        pk::LogError("--scenario: no scenario \"" + which + "\" (known: root, root-stick)");
        return;
    }
    pk::RootScenarioOptions options;
    options.stick = which == "root-stick";
    // The stick takes its presses through the event dispatcher, which the runner's input script
    // feeds; the built-in script plays the pointer for the plain scenario only.
    options.scripted = ctx.headless && !options.stick;
    // The script's five seconds are game time: a headless run steps at the fixed frame time.
    if (ctx.headless) pk::Time::SetFixedFrameTime(true);
    std::string error;
    pk::RootScenario s = pk::BuildDressedRootScenario(ctx.scene, ctx.contentDir, options, error);
    if (!s.root) pk::LogError("--scenario root: " + error);
}

pk::app::AppModeRegistration reg{pk::app::SceneMode{
    "--scenario", "a development scenario: 'root' (or 'root-stick') grows a steerable main root",
    Build, true}};

}  // namespace

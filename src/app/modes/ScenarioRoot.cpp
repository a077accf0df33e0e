// pelkira --dev --scenario root [--species ID] [--scripted]
// A steerable main root on its own: the avatar's spot, an empty level with a cave, the main root of
// a species (the first held seed's, "oak" unless --species names another) planted at once. In the
// window the player steers it; headless (or with --scripted) a script holds and sweeps the
// pointer left then right for five seconds, then lets go.

#include <string>

#include "app/AppMode.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/Time.hpp"
#include "game/root/RootScenario.hpp"

namespace {

void Build(pk::app::AppContext& ctx) {
    const std::string which = ctx.args.Value("--scenario");
    if (which != "root") {
        pk::LogError("--scenario: no scenario \"" + which + "\" (known: root)");
        return;
    }
    std::string species = ctx.args.Value("--species");
    if (species.empty()) species = "oak";
    const bool scripted = ctx.headless || ctx.args.Has("--scripted");
    // The script's five seconds are game time: a headless run steps at the fixed frame time.
    if (ctx.headless) pk::Time::SetFixedFrameTime(true);
    std::string error;
    pk::RootScenario s = pk::BuildRootScenario(ctx.scene, ctx.contentDir, species, scripted, error);
    if (!s.root) pk::LogError("--scenario root: " + error);
}

pk::app::AppModeRegistration reg{pk::app::SceneMode{
    "--scenario", "a development scenario: 'root' grows a steerable main root", Build, true}};

}  // namespace

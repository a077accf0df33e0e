// pelkira --dev --scenario root | root-stick
// A steerable main root growing through a real level, against the game's backdrop (sky, hills,
// ground line): the avatar's spot, a level built from a recipe drawn with the random source (so
// --seed picks it; --level RECIPE or --slices A,B,C choose) out of the baked slice files, the
// oak's main root planted at once. In the window the player steers it with the pointer
// ("root-stick" adds the on-screen stick of touch screens, which steers while the pointer holds);
// headless, unless an input script is given, a built-in one holds and sweeps the pointer left then
// right, then curls the root into a loop, and lets go.

#include <string>

#include "app/modes/Scenarios.hpp"
#include "engine/scene/Time.hpp"
#include "game/scene/RootScenarioScene.hpp"

namespace {

void Build(pk::app::AppContext& ctx, bool stick) {
    pk::RootScenarioOptions options;
    options.stick = stick;
    // Headless, the built-in sweep plays the pointer unless an input script does (the stick
    // takes the sweep's presses through the event dispatcher like any other).
    options.scripted = ctx.headless && !ctx.args.Has("--input");
    // --level RECIPE builds that recipe; --slices A,B,C those slice files, top to bottom.
    options.recipe = ctx.args.Value("--level");
    for (std::string list = ctx.args.Value("--slices"); !list.empty();) {
        const std::size_t comma = list.find(',');
        options.slices.push_back(list.substr(0, comma));
        list = comma == std::string::npos ? std::string() : list.substr(comma + 1);
    }
    // The script's five seconds are game time: a headless run steps at the fixed frame time.
    if (ctx.headless) pk::Time::SetFixedFrameTime(true);
    std::string error;
    pk::RootScenario s = pk::BuildDressedRootScenario(ctx.scene, ctx.contentDir, options, error);
    if (!s.root)
        ctx.error = "--scenario " + std::string(stick ? "root-stick" : "root") + ": " + error;
}

pk::app::ScenarioRegistration root{
    {"root", "a steerable main root", [](pk::app::AppContext& ctx) { Build(ctx, false); }}};
pk::app::ScenarioRegistration rootStick{{"root-stick", "the same with the on-screen stick",
                                         [](pk::app::AppContext& ctx) { Build(ctx, true); }}};

}  // namespace

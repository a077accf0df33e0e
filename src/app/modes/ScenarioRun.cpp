// pelkira --dev --scenario run [--species ID]
// One run in the game scene: the level is built, the level start's plant control (PlantButton)
// starts the throw; then the player holds and steers the main root until it dies, the camera
// rises and the tree grows. Headless, an input script plays the player, e.g.
//   1 await PlantButton 10
//   0 tap PlantButton
//   60 down 0.5 0.8
//   2000 up 0.5 0.8

#include <string>

#include "app/modes/Scenarios.hpp"
#include "game/scene/RunScenarioScene.hpp"

namespace {

void Build(pk::app::AppContext& ctx) {
    std::string species = ctx.args.Value("--species");
    if (species.empty()) species = "oak";
    std::string error;
    if (!pk::BuildRunScenario(
             {ctx.scene, ctx.contentDir, ctx.generatedDir, ctx.dataDir, ctx.ownContent}, species,
             error)
             .gm)
        ctx.error = "--scenario run: " + error;
}

pk::app::ScenarioRegistration reg{
    {"run", "one run from planting to the payout (--species ID, default oak)", Build}};

}  // namespace

// pelkira --dev --scenario NAME: the development scenarios registered in this folder.
#include "app/modes/Scenarios.hpp"

#include "engine/log/Log.hpp"

namespace pk::app {

std::vector<Scenario>& Scenarios() {
    static std::vector<Scenario> all;
    return all;
}

namespace {

std::string Known() {
    std::string names;
    for (const Scenario& s : Scenarios()) names += (names.empty() ? "" : ", ") + s.name;
    return names;
}

void Build(AppContext& ctx) {
    const std::string which = ctx.args.Value("--scenario");
    for (const Scenario& s : Scenarios())
        if (s.name == which) {
            s.build(ctx);
            return;
        }
    LogError("--scenario: no scenario \"" + which + "\" (known: " + Known() + ")");
}

AppModeRegistration reg{SceneMode{
    "--scenario",
    "a development scenario: 'root' (or 'root-stick') grows a steerable main root; 'run' plays "
    "one run from planting to the grown tree",
    Build, true}};

}  // namespace

}  // namespace pk::app

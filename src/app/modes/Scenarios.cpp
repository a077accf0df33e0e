// pelkira --dev --scenario NAME: the development scenarios registered in this folder.
#include "app/modes/Scenarios.hpp"

namespace pk::app {

std::vector<Scenario>& Scenarios() {
    static std::vector<Scenario> all;
    return all;
}

const Scenario* FindScenario(const std::string& name) {
    for (const Scenario& s : Scenarios())
        if (s.name == name) return &s;
    return nullptr;
}

std::string ScenarioNames() {
    std::string names;
    for (const Scenario& s : Scenarios()) names += (names.empty() ? "" : ", ") + s.name;
    return names;
}

namespace {

// The command line is checked before the scene is built, so the name is known here.
void Build(AppContext& ctx) {
    const std::string which = ctx.args.Value("--scenario");
    if (const Scenario* s = FindScenario(which))
        s->build(ctx);
    else
        ctx.error = "no scenario \"" + which + "\" (the scenarios: " + ScenarioNames() + ")";
}

AppModeRegistration reg{SceneMode{
    "--scenario", "NAME  a development scenario (the scenarios are listed below)", Build, true}};

}  // namespace

}  // namespace pk::app

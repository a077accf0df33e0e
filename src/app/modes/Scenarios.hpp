#pragma once

// Development scenarios, chosen with `--scenario NAME`: each registers itself by name from its own
// file, and the one `--scenario` mode builds the named one.

#include <functional>
#include <string>
#include <vector>

#include "app/AppMode.hpp"

namespace pk::app {

struct Scenario {
    std::string name;
    std::string description;
    // Builds the scene; when it cannot, it says why in ctx.error (the game then exits with it).
    std::function<void(AppContext&)> build;
};

std::vector<Scenario>& Scenarios();
// The scenario of that name, or none.
const Scenario* FindScenario(const std::string& name);
// Every scenario's name, in the order they registered: "root, root-stick, run".
std::string ScenarioNames();

struct ScenarioRegistration {
    explicit ScenarioRegistration(Scenario s) { Scenarios().push_back(std::move(s)); }
};

}  // namespace pk::app

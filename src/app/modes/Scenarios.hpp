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
    std::function<void(AppContext&)> build;
};

std::vector<Scenario>& Scenarios();

struct ScenarioRegistration {
    explicit ScenarioRegistration(Scenario s) { Scenarios().push_back(std::move(s)); }
};

}  // namespace pk::app

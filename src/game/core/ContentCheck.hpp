#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/core/DataLibrary.hpp"

namespace pk {

// What the game assumes of its content beyond what loading checks: list lengths, counts, ranges,
// unique ids, chains that end. Each rule adds one message per problem it finds.
struct ContentRule {
    const char* name;
    std::function<void(const DataLibrary&, std::vector<std::string>&)> check;
};
const std::vector<ContentRule>& ContentRules();

// Loads the catalogue from `contentDir` and runs every rule; then proves that the sprite sources
// are sound and every sprite and frame list a record names is drawn (or listed as still to be
// drawn), and that every clip a record names has its source in sound/. Returns the problems
// (none: fine) and, in `notes`, what is worth knowing but not wrong.
std::vector<std::string> CheckContent(const std::string& contentDir,
                                      std::vector<std::string>* notes = nullptr);

}  // namespace pk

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

// Loads the catalogue from `contentDir` and runs every rule; with `generatedDir` holding the
// built atlas, also proves that every sprite and frame list a record names exists, and with the
// sound folder present that every clip a record names exists. Returns the problems (none: fine)
// and, in `notes`, what could not be checked.
std::vector<std::string> CheckContent(const std::string& contentDir,
                                      const std::string& generatedDir,
                                      std::vector<std::string>* notes = nullptr);

}  // namespace pk

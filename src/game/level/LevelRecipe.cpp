/*
 * Works in two passes: the first draws the kinds in order, the second draws a file for each. Both
 * draw from Random, so the same recipe can give different levels.
 */
#include "game/level/LevelRecipe.hpp"

#include "engine/math/Random.hpp"
#include "game/core/ContentLevel.hpp"

namespace pk {

bool ExpandLevelRecipe(const LevelDefinition& recipe, const std::vector<std::string>& available,
                       std::vector<std::string>& slices, std::string& error) {
    std::vector<std::string> kinds;
    for (const LevelStrataSpawner& s : recipe.stratas) {
        const int n = Random::Range(s.lengthMin, s.lengthMax);
        std::vector<const std::string*> pool;
        for (const LevelSliceSpawner& c : s.slices)
            for (int k = 0; k < c.probability; ++k) pool.push_back(&c.id);
        // Probabilities 3 and 1 make a pool of four, so the first id comes up three times in four.
        // An empty pool leaves only the transition.
        for (int k = 0; k < n && !pool.empty(); ++k)
            kinds.push_back(
                *pool[static_cast<std::size_t>(Random::Range(0, static_cast<int>(pool.size())))]);
        kinds.push_back(s.idTransition);
    }
    kinds.emplace_back("aquifer");

    std::vector<std::string> out;
    for (const std::string& k : kinds) {
        // The closing underscore keeps a kind from matching files of a longer kind that begins the
        // same way.
        const std::string prefix = recipe.zoneId + "_" + k + "_";
        std::vector<const std::string*> files;
        for (const std::string& name : available)
            if (name.rfind(prefix, 0) == 0) files.push_back(&name);
        if (files.empty()) {
            error = "level \"" + recipe.name + "\": no slice data file for the kind \"" + k +
                    "\" (none named " + prefix + "...)";
            return false;
        }
        out.push_back(
            *files[static_cast<std::size_t>(Random::Range(0, static_cast<int>(files.size())))]);
    }
    // Written only on success; a failed expansion leaves the caller's list as it was.
    slices = std::move(out);
    return true;
}

}  // namespace pk

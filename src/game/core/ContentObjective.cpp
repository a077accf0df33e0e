/*
 * Turns an objective's type number into its authored name, display sentence or icon. Names and
 * sentences come from one table indexed by the enum value, with a range check before each access.
 */
#include "game/core/ContentObjective.hpp"

#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"

namespace pk {

namespace {
struct Sentence {
    const char* name;
    const char* prefix;
    const char* suffix;
};
// Rows follow the order of LevelObjectiveType: type 2 with value 20 gives "COLLECT 20 MINERALS".
constexpr Sentence kSentences[kLevelObjectiveTypeCount] = {
    {"MaxScore", "SCORE ", " $ WITH A SINGLE TREE"},
    {"MaxDepth", "REACH A DEPTH OF -", " cm"},
    {"CollectMineral", "COLLECT ", " MINERALS"},
    {"CollectWater", "COLLECT ", " WATER DROPLETS"},
    {"CollectFungus", "COLLECT ", " MYCELIUMS"},
    {"CollectWorms", "COLLECT ", " WORMS"},
    {"PrestineTrees", "HAVE ", " PRESTINE TREES"},
    {"CollectFossil", "COLLECT ", " FOSSILS OR TREASURES"},
    {"TreePlanted", "PLANT A TOTAL OF ", " TREES"},
    {"Stars", "REACH A TOTAL OF ", " STARS"},
    {"ScoreTotal", "SCORE A TOTAL OF ", " $"},
};
}  // namespace

const char* LevelObjectiveTypeName(LevelObjectiveType t) {
    auto i = static_cast<std::int32_t>(t);
    return i >= 0 && i < kLevelObjectiveTypeCount ? kSentences[i].name : nullptr;
}

std::string LevelObjective::LongText() const {
    auto i = static_cast<std::int32_t>(type);
    std::string v = std::to_string(value);
    // A type outside the table yields the bare number instead of reading past the end.
    if (i < 0 || i >= kLevelObjectiveTypeCount) return v;
    return kSentences[i].prefix + v + kSentences[i].suffix;
}

const Sprite* LevelObjective::Icon() const {
    const DataLibrary* lib = GM::Library();
    // The library pointer can be null, in which case there is no icon.
    return lib ? lib->ObjectiveIcon(static_cast<std::int32_t>(type)) : nullptr;
}

}  // namespace pk

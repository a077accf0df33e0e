#pragma once

#include <cstdint>
#include <string>

namespace pk {

struct Sprite;

enum class LevelObjectiveType : std::int32_t {
    MaxScore = 0,
    MaxDepth = 1,
    CollectMineral = 2,
    CollectWater = 3,
    CollectFungus = 4,
    CollectWorms = 5,
    PrestineTrees = 6,
    CollectFossil = 7,
    TreePlanted = 8,
    Stars = 9,
    ScoreTotal = 10,
};
inline constexpr int kLevelObjectiveTypeCount = 11;

enum class LevelObjectiveRewardType : std::int32_t { Score = 0, ObjectPack = 1 };

// A kind and a target value: a building's mission. A value of 0 stands for no objective.
struct LevelObjective {
    LevelObjectiveType type = LevelObjectiveType::MaxScore;
    std::int32_t value = 0;

    // The sentence describing the objective ("COLLECT 20 MINERALS").
    std::string LongText() const;
    // The catalogue's icon for the type, or none without a catalogue.
    const Sprite* Icon() const;
};

// The enum's name as authored in content ("CollectMineral"), or none for a value outside it.
const char* LevelObjectiveTypeName(LevelObjectiveType t);

}  // namespace pk

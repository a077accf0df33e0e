#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Vec.hpp"
#include "game/core/ContentRefs.hpp"

namespace pk {

enum class BreakableRewardType : std::int32_t { Score = 0, DNA = 1, Tree = 2 };

// A buried reward (content/records/breakables.json). `name` is its identity in the museum list;
// a seed is named "T_" + the tree id.
struct BreakableData {
    std::string name;
    std::string displayName;
    std::string description;
    Vec2 depths;  // shallowest and deepest depth, units below y = 0
    SpriteRef sprite;
    TemplateRef rewardTemplate;
    BreakableRewardType type = BreakableRewardType::Score;
    std::int32_t reward = 0;
};

}  // namespace pk

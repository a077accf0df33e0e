// Builds: the id is one of the game's skills.
#include "game/core/SkillIds.hpp"
constexpr pk::SkillId kId = "drillMetal";
static_assert(kId.name() == "drillMetal");

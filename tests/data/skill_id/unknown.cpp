// Must not build: "drilMetal" is no skill of the game.
#include "game/core/SkillIds.hpp"
constexpr pk::SkillId kId = "drilMetal";

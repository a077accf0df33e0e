#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"

namespace pk {

class SpriteRenderer;
class TextRenderer;

// One line of the payout: a bonus name, how it is counted and its money.
class ObjectiveBonusUI : public Component {
  public:
    SpriteRenderer* bkg = nullptr;
    TextRenderer* title = nullptr;
    TextRenderer* description = nullptr;
    TextRenderer* reward = nullptr;
    std::int32_t rewardAmount = 0;

    // The line fades and slides in, types its name and description, then its reward.
    Routine Display(std::string objectiveName, std::string objDesc, std::int32_t rewardValue);
    // The line erases itself, bops, slides up and fades, then its object goes.
    Routine Count();
};

}  // namespace pk

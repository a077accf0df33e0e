#pragma once

#include "game/ui/SpriteAnimator.hpp"

namespace pk {

// A sprite that loops one authored frame list, silently, from the moment it is shown.
class SimpleAnimation : public SpriteAnimator {
  public:
    SpriteFrames animation;

  protected:
    void OnEnable() override;
};

}  // namespace pk

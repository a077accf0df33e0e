#pragma once

#include "engine/scene/Component.hpp"
#include "game/save/SaveLinks.hpp"

namespace pk {

// The save's view of the level manager: the current level slot, written with every save and
// restored by a load. It sits beside the level manager on the hub and connects itself when it
// wakes.
class LevelSaveConnection : public Component, public LevelSaveLink {
  public:
    std::int32_t currentLevel() const override;
    void SetCurrentLevel(std::int32_t level) override;

  protected:
    void Start() override;
};

}  // namespace pk

#pragma once

#include "game/ui/QuorInteractable.hpp"

namespace pk {

// Leaves the finished level for the town, behind a screen transition.
class LevelEndNextButton : public QuorInteractable {
  public:
    void OnPointerClick(const PointerEventData& e) override;
};

// Prepares the same level again.
class LevelEndRestartButton : public QuorInteractable {
  public:
    void OnPointerClick(const PointerEventData& e) override;
};

// Throws the seed: the run begins.
class PlantButton : public QuorInteractable {
  public:
    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace pk

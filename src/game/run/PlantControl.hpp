#pragma once

#include "game/ui/QuorInteractable.hpp"

namespace pk {

class GameObject;

// The control that plants the seed: its click starts the run (PlayerManager::NewSeed). The
// level start panel carries its own; this plain one stands on the screen until that panel
// exists, under the same object name, `PlantButton`.
class PlantControl : public QuorInteractable {
  public:
    void OnPointerClick(const PointerEventData& e) override;
};

// A plant control on `screen`: a button with the word "PLANT" below the middle.
PlantControl* BuildPlantControl(GameObject& screen);

}  // namespace pk

#pragma once

#include "game/ui/QuorInteractable.hpp"

namespace pk {

// The map's play button: the current level is started (ZoneUI::StartLevel).
class LevelSelectButton : public QuorInteractable {
  public:
    void OnPointerClick(const PointerEventData& e) override;
};

// The town's map button: the town is left for the map.
class WorldMapButton : public QuorInteractable {
  public:
    void OnPointerClick(const PointerEventData& e) override;
};

// The notice's button when a saved world no longer fits the game: a new world is made.
class NewWorldButton : public QuorInteractable {
  public:
    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace pk

#pragma once

// What the run's screens ask of the screens above them (the world map, the town, seed
// selection). Each is declared here, where it is asked, and implemented by the screen that
// answers; the scene builder provides the implementation through the hub
// (`gm->Provide<LevelSlots>(zone)`), and the run finds it with `GM::Find<LevelSlots>()`. A seam
// nobody provides yet is skipped.

#include <cstdint>

#include "game/save/SaveData.hpp"

namespace pk {

struct TreeData;

// The world map's level slots.
class LevelSlots {
  public:
    // The slot of map spot `index` (the current level is LevelManager::currentLevel), or none.
    virtual LevelData* LevelSlot(std::int32_t index) = 0;
    // Slots where a tree grew to the top level (Completion 6).
    virtual std::int32_t PrestineTreeCount() const = 0;
    // Slots where any tree grew (Completion above 0).
    virtual std::int32_t TreeCount() const = 0;

  protected:
    ~LevelSlots() = default;
};

// The world map screen, entered once the payout is counted.
class WorldMapEntry {
  public:
    // Hides the map's back button before the transition.
    virtual void HideBackButton() = 0;
    // At the dark moment: the town screen and the town's world put away, and the map opened;
    // with `grow` the tree of the level just finished grows on its spot (ZoneUI.Init).
    virtual void GoToWorld(bool grow) = 0;

  protected:
    ~WorldMapEntry() = default;
};

// The town, told that a run is over.
class TownDay {
  public:
    virtual void NewDay() = 0;

  protected:
    ~TownDay() = default;
};

// One held-seed button of the level start panel (seed selection implements it): shows the
// species, or nothing for none; its click opens seed selection.
class SeedButton {
  public:
    virtual void Init(const TreeData* data) = 0;

  protected:
    ~SeedButton() = default;
};

}  // namespace pk

#pragma once

// What the world map asks of the screens around it that live above it (the town, seed
// selection). Each is declared here and implemented by the screen that answers; the scene
// builder provides it through the hub (`gm->Provide<TownScreen>(town)`), and the map finds it
// with `GM::Find<TownScreen>()`. While one is not provided the map stands in for it (see
// ZoneUI::StandInForTown and ZoneUI::StandInForSeedSelect).

namespace pk {

// The town screen and its scenery.
class TownScreen {
  public:
    // The town screen and the town's world object put away (the map or seed selection opens).
    virtual void HideTown() = 0;
    // The town shown again (TownUI.Display).
    virtual void Display() = 0;
    // The town's map button: the town left for the map (TownUI.GoToWorldMap).
    virtual void GoToWorldMap() = 0;

  protected:
    ~TownScreen() = default;
};

// Seed selection, the step between the map's play button and the level.
class SeedSelection {
  public:
    // Opens the screen; `fromStart` for a new game (no way back).
    virtual void Display(bool fromStart) = 0;

  protected:
    ~SeedSelection() = default;
};

}  // namespace pk

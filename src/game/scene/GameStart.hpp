#pragma once

#include "engine/scene/Component.hpp"
#include "game/scene/GameScene.hpp"

namespace pk {

// The game's own start (it stands in for the main menu, see docs/roadmap.md): with no save in the
// data folder a new game begins (the world map made, the first species held, the save written at
// once); otherwise the save is continued. Either way the world map opens. It acts once, in the
// first frame, after every manager has started and connected itself to the save.
//
// A save that does not load starts a new game over it, as the menu's continue would (the file
// before it stays as the save's backup). A save whose world map no longer fits the game's levels
// loads everything else, and the map offers a new world (ZoneUI::OfferNewWorld).
class GameStart : public Component {
  public:
    // What the start did: "new", "continued", "replaced" (a save that did not load) or "offered"
    // (a new world offered for a world that no longer fits).
    const char* outcome() const { return outcome_; }

    // A new game: the first species held, the world made, saved, the map opened.
    static void NewGame();

  protected:
    void Update() override;

  private:
    const char* outcome_ = "";
};

// The game as the player starts it: the game scene, the world map, and the start above.
GM* BuildGame(const GameSceneContext& ctx);

}  // namespace pk

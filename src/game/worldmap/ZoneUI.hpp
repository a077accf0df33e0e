#pragma once

#include <string>
#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Ref.hpp"
#include "game/run/RunSeams.hpp"

namespace pk {

class LevelSelectSpot;
class SpriteRenderer;
class TextRenderer;
class WorldMapScroller;
class ZoneManager;

// The world map screen: the path of level spots, the arrow on the current one with its
// difficulty, the scroller, and the play button. The level played is always the current slot
// (LevelManager::currentLevel), which the payout advances after each run; after a run the map
// opens with the finished level's tree growing on its spot.
//
// Past the last spot every slot holds a tree. The map then marks no spot and says so, and the
// play button keeps going: each play draws a fresh level from the last zone's hard recipes,
// which is paid as any run but written into no slot, so the trees grown stay as they are.
class ZoneUI : public Component, public WorldMapEntry {
  public:
    Ref<GameObject> zoneMap;  // the map itself
    Ref<GameObject> ui;       // the map's interface layer
    Ref<GameObject> backButton;
    Ref<GameObject> selectionArrow;
    Vec3 selectionOffset;
    Ref<TextRenderer> levelDifficultyText;
    Ref<TextRenderer> levelDescriptionText;
    // "LEVEL n OF m" above the difficulty word.
    Ref<TextRenderer> levelTitleText;
    Ref<WorldMapScroller> worldMapScroller;
    std::vector<Ref<SpriteRenderer>> objectiveIcons;

    // The notice shown when a saved world no longer fits the game (see OfferNewWorld).
    Ref<GameObject> notice;
    Ref<TextRenderer> noticeText;

    // Where the arrow goes when no spot is current: out of view.
    static constexpr Vec3 kArrowAway{50.f, 50.f, 50.f};

    // A new game: the world made and shown, spot 0 selected, the map closed again.
    void FirstInit();
    // Opens the map; with `grow` the tree of the level just finished grows on its spot.
    void Init(bool grow);
    // Marks a spot as current (none: the arrow leaves the view) and aims the scroller at the
    // last spot with a tree.
    void SelectLevel(LevelSelectSpot* levelSelectSpot);
    // Play: a screen transition into seed selection.
    void StartLevel();
    // The town put away and seed selection opened.
    void GoToSeedSelect(bool fromStart);
    // The map closed, the level prepared and its start panel opened.
    void GoToLevel();
    // The map closed and the town shown.
    void GoToTown();
    // At the dark moment after a payout: the town put away and the map opened (with growth).
    void GoToWorld(bool grow) override;
    void HideBackButton() override;

    // Whether every slot has been played (the current level is past the last spot).
    bool AllLevelsPlayed() const;

    // A saved world that no longer fits the game's levels: the map says why and offers a new
    // world in which the player keeps money, stars, skills, records and the trees grown so far.
    // Nothing is saved until the player accepts.
    void OfferNewWorld(const std::string& why);
    // The player accepted: the new world made, saved, and the map opened on it.
    void AcceptNewWorld();
    bool offeringNewWorld() const;

    // The text above the play button once every spot has its tree.
    static constexpr const char* kAllPlayedText = "Every spot has its tree!\nPlay on for money";

  private:
    // Stands in for the town: the end of a spot's growth shows the map again, with its play
    // button, where the town would open.
    void StandInForTown();
    // Stands in for seed selection: the first species held is planted at once.
    void StandInForSeedSelect();
    ZoneManager* Zone() const;
};

}  // namespace pk

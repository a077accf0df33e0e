#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "game/run/RunSeams.hpp"
#include "game/save/SaveData.hpp"
#include "game/save/SaveLinks.hpp"

namespace pk {

class LevelSelectSpot;
struct LevelDefinition;
struct ZoneDefinition;

// The world's level slots: made once per game from the authored zones, then kept in the save.
// Every zone gives a run of slots, each with a recipe drawn from the zone's easy or hard levels
// and the slice files of that recipe; the slots of all zones follow one another along the map's
// path, slot i on map spot i. The manager also hands each spot its slot and counts the trees
// grown so far.
class ZoneManager : public Component, public ZoneSaveLink, public LevelSlots {
  public:
    // The zones in map order (authored).
    std::vector<const ZoneDefinition*> zoneScriptables;
    // The map spots in path order (authored scene objects).
    std::vector<Ref<LevelSelectSpot>> levelSelectSpots;
    // The generated or loaded world; none before a new game has made it.
    std::optional<ZoneData> zoneData;

    // The names of every slice data file the game holds; without it, the game's text resources.
    std::function<std::vector<std::string>()> sliceFiles;

    // A new world: every zone's slots, the first one unlocked, then shown.
    void GenerateZone();
    // Fills one slot from a recipe drawn from `levels`. False (with the reason) when `levels` is
    // empty or a kind of the drawn recipe has no slice file; the slot then has no slices.
    bool GenerateLevelData(const std::vector<const LevelDefinition*>& levels,
                           LevelData& levelSlotData, std::int32_t diff,
                           std::string* error = nullptr);
    // The slots a zone's hard recipes go to: of the candidates 0 .. potentialHardCount - 2,
    // potentialHardCount - hardCount are drawn out; the rest are hard.
    static std::vector<std::int32_t> HardPositions(const ZoneDefinition& zone);

    // Hands every spot its slot (the one just finished grows its tree when `grow`), or hides
    // the spots that have none; lower spots draw their trees over higher ones.
    void Display(bool grow) override;
    // The trees of the spots draw from this order up, the highest spot first: above the map's
    // ground, below the screen transition.
    static constexpr int kFirstTreeOrder = 500;
    // Spots whose slot has a tree, and whose tree reached the top level.
    std::int32_t TreeCount() const override;
    std::int32_t PrestineTreeCount() const override;
    static constexpr std::int32_t kPrestineCompletion = 6;

    // The slot of map spot `index`, or none past the last slot.
    LevelData* LevelSlot(std::int32_t index) override;
    std::int32_t SlotCount() const;
    // The level a run at `currentLevel` plays: its slot, or once every slot is played the level
    // last drawn by DrawFreeLevel (none before).
    const LevelData* PlayedLevel(std::int32_t currentLevel) const;
    // Past the last spot: a fresh level from the last zone's hard recipes, kept nowhere but here.
    void DrawFreeLevel();
    std::optional<LevelData> freeLevel;

    // Whether the world fits the authored zones and the slice files the game holds: one slot
    // per authored level, every slot's slices existing and of a recipe of its own zone. The
    // reason when not.
    bool MatchesContent(std::string* why = nullptr) const;
    // Makes a new world for a game whose world no longer fits the content, keeping what the
    // player had grown: each slot that still exists keeps its tree.
    void RegenerateKeepingTrees();

    // The save's view.
    const ZoneData* data() const override { return zoneData ? &*zoneData : nullptr; }
    void SetData(ZoneData data) override { zoneData = std::move(data); }

  protected:
    void Start() override;

  private:
    std::vector<std::string> AvailableSlices() const;
};

}  // namespace pk

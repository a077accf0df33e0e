#pragma once

// The seam between the save and the live game. Each manager whose state is saved implements its
// link and hands it to SaveManager::Connect when it wakes; SaveManager reads through the links
// when it saves and writes through them, step by step, when it loads. A link that is not
// connected is skipped: its fields are written with their defaults and not loaded.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/save/SaveData.hpp"

namespace pk {

// An id → level table in insertion order (the skill table, the building table).
using OrderedTable = std::vector<std::pair<std::string, std::int32_t>>;

// PlayerManager's numbers that the save keeps.
struct PlayerCounters {
    std::int32_t money = 0;
    std::int32_t stars = 0;
    std::int32_t fossilesCollected = 0;
    std::int32_t wormsCollected = 0;
    std::int32_t waterCollected = 0;
    std::int32_t fungusCollected = 0;
    std::int32_t mineralCollected = 0;
    float allTimeMaxDepth = 0;
    float allTimeMaxScore = 0;
    float allTimeScore = 0;

    bool operator==(const PlayerCounters&) const = default;
};

// The persistent part of the player record.
struct PlayerProgress {
    PlayerCounters counters;
    std::vector<std::string> trees;
    std::vector<std::string> museumItems;
    OrderedTable upgrades;
    OrderedTable buildings;

    bool operator==(const PlayerProgress&) const = default;
};

// PlayerManager.
class PlayerSaveLink {
  public:
    virtual ~PlayerSaveLink() = default;
    virtual PlayerProgress SaveProgress() const = 0;
    virtual void LoadCounters(const PlayerCounters& counters) = 0;
    virtual void LoadItems(std::vector<std::string> museumItems,
                           std::vector<std::string> trees) = 0;
    virtual void LoadBuildings(OrderedTable buildings) = 0;
    virtual void LoadUpgrades(OrderedTable upgrades) = 0;
};

// TownUI.
class TownSaveLink {
  public:
    virtual ~TownSaveLink() = default;
    virtual std::vector<std::int32_t> purchasesMade() const = 0;
    virtual void SetPurchasesMade(std::vector<std::int32_t> purchases) = 0;
    virtual void LoadTown() = 0;  // rebuilds the town's buildings from the building table
};

// ZoneManager.
class ZoneSaveLink {
  public:
    virtual ~ZoneSaveLink() = default;
    virtual const ZoneData* data() const = 0;  // none before the world map is generated
    virtual void SetData(ZoneData data) = 0;
    virtual void Display(bool grow) = 0;
};

// LevelManager.
class LevelSaveLink {
  public:
    virtual ~LevelSaveLink() = default;
    virtual std::int32_t currentLevel() const = 0;
    virtual void SetCurrentLevel(std::int32_t level) = 0;
};

}  // namespace pk

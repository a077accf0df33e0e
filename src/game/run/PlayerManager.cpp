/*
 * Moves the player's record between its live fields and the save. Start makes the tables and
 * connects to the save manager, SaveProgress copies the record out, and the Load methods overwrite
 * it part by part.
 */
#include "game/run/PlayerManager.hpp"

#include "game/core/GM.hpp"
#include "game/save/SaveManager.hpp"

namespace pk {

void PlayerManager::Start() {
    // The town creates itself (and with it these tables) once its screen exists; until then a
    // new player starts from the fresh tables the town would make.
    CreateFreshTables();
    // Connected after the fresh tables are made; in the reverse order they could replace loaded
    // ones.
    if (SaveManager* save = GM::Save()) save->Connect(this);
}

PlayerProgress PlayerManager::SaveProgress() const {
    PlayerProgress p;
    // Filled by position, so the order must match PlayerCounters. A new counter also needs a line
    // in LoadCounters, or it would be saved but not restored.
    p.counters = {money,           stars,           fossilesCollected, wormsCollected,
                  waterCollected,  fungusCollected, mineralCollected,  allTimeMaxDepth,
                  allTimeMaxScore, allTimeScore};
    p.trees = trees;
    p.museumItems = museumItems;
    p.upgrades = upgrades.entries();
    p.buildings = buildings.entries();
    return p;
}

void PlayerManager::LoadCounters(const PlayerCounters& c) {
    money = c.money;
    stars = c.stars;
    fossilesCollected = c.fossilesCollected;
    wormsCollected = c.wormsCollected;
    waterCollected = c.waterCollected;
    fungusCollected = c.fungusCollected;
    mineralCollected = c.mineralCollected;
    allTimeMaxDepth = c.allTimeMaxDepth;
    allTimeMaxScore = c.allTimeMaxScore;
    allTimeScore = c.allTimeScore;
}

// Both lists have the same type, so swapped arguments would still compile: museum items come
// first, trees second.
void PlayerManager::LoadItems(std::vector<std::string> items, std::vector<std::string> seeds) {
    museumItems = std::move(items);
    trees = std::move(seeds);
}

void PlayerManager::LoadBuildings(OrderedTable table) {
    // Replaces the whole table; entries missing from the loaded one are not kept.
    buildings = LevelTable(std::move(table));
}

void PlayerManager::LoadUpgrades(OrderedTable table) {
    upgrades = LevelTable(std::move(table));
}

}  // namespace pk

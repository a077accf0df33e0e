#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pk {

// One level slot of the world map, as it lives in the game and in the save file.
struct LevelData {
    bool unlocked = false;
    std::int32_t Completion = 0;  // tree level reached there; 0 until a tree has grown
    std::int32_t difficulty = 0;
    std::vector<std::string> slices;  // slice data file names, top to bottom
    std::string treeId;               // species grown there; "" until played

    bool operator==(const LevelData&) const = default;
};

// The level slots of every zone, zone after zone, in map spot order.
struct ZoneData {
    std::vector<LevelData> levelSlotDatas;

    bool operator==(const ZoneData&) const = default;
};

// The persisted record: the whole of the player's progress. The members, their order and their
// types are the file's layout; a list or zoneData that the file holds as null stays empty here
// (std::nullopt), so a file read and written again keeps what it said.
struct SaveData {
    using StringList = std::optional<std::vector<std::string>>;
    using IntList = std::optional<std::vector<std::int32_t>>;

    std::int32_t version = 0;  // always written as 0, never compared
    std::int32_t money = 0;
    std::int32_t seed = 0;  // always written as 0, never read
    std::int32_t stars = 0;
    std::int32_t currentLevel = 0;
    std::int32_t fossilesCollected = 0;
    std::int32_t wormsCollected = 0;
    std::int32_t waterCollected = 0;
    std::int32_t fungusCollected = 0;
    std::int32_t mineralCollected = 0;
    float allTimeMaxDepth = 0;
    float allTimeMaxScore = 0;
    float allTimeScore = 0;
    StringList trees = std::vector<std::string>{};
    StringList museumItems = std::vector<std::string>{};
    StringList upgrade = std::vector<std::string>{};       // skill ids, in table order
    IntList upgradeValues = std::vector<std::int32_t>{};   // their levels, same order
    StringList buildings = std::vector<std::string>{};     // building ids, in table order
    IntList buildingLevels = std::vector<std::int32_t>{};  // their levels, same order
    IntList purchases = std::vector<std::int32_t>{};
    std::optional<ZoneData> zoneData;  // none until the world map has been generated

    // Floats compare by bit pattern, so a NaN or -0 read from a file compares equal to itself.
    bool operator==(const SaveData& o) const;
};

}  // namespace pk

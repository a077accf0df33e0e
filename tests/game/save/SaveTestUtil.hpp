#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/save/SaveData.hpp"

namespace pk::test {

// A file the test needs. One that is missing or unreadable throws, so the test fails there,
// naming the path, instead of going on with no bytes.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read the test file " + path);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::string& path) {
    auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// The reference streams of tests/data/nrbf/: NAME.bin with NAME.json describing its graph.
inline std::string VectorPath(const std::string& name) {
    return std::string(PELKIRA_TESTDATA_DIR) + "/nrbf/" + name;
}

inline std::string FixturePath(const std::string& name) {
    return std::string(PELKIRA_TESTDATA_DIR) + "/save/" + name;
}

// The mid-game save of the fixtures, as the game holds it (tests/data/save/mono_midgame.pelkira
// was written from this same state by .NET's BinaryFormatter).
inline SaveData MidGame() {
    SaveData d;
    d.money = 12345;
    d.stars = 7;
    d.currentLevel = 2;
    d.fossilesCollected = 1;
    d.wormsCollected = 3;
    d.waterCollected = 250;
    d.fungusCollected = 40;
    d.mineralCollected = 18;
    d.allTimeMaxDepth = 41.25f;
    d.allTimeMaxScore = 9876.5f;
    d.allTimeScore = 20000.75f;
    d.trees = std::vector<std::string>{"oak", "birch", "oak", "willow", "pine"};
    d.museumItems = std::vector<std::string>{"ammonite", "coin"};
    d.upgrade =
        std::vector<std::string>{"drill", "waterCapacity", "flexibility", "mole", "rootScore"};
    d.upgradeValues = std::vector<std::int32_t>{2, 1, 3, 1, 1};
    d.buildings = std::vector<std::string>{"tree", "well", "mill"};
    d.buildingLevels = std::vector<std::int32_t>{0, 2, 1};
    d.purchases = std::vector<std::int32_t>{3, 0, 1, 5, 2, 0, 0, 1, 4};
    ZoneData z;
    const std::vector<std::vector<std::string>> slices = {
        {"forest_top_0", "forest_mid_2", "forest_mid_1", "forest_trans_0", "forest_aquifer_0"},
        {"forest_top_1", "forest_mid_2", "forest_trans_0", "forest_aquifer_0"},
        {"forest_top_0", "forest_hard_3", "forest_hard_3", "forest_trans_1", "forest_aquifer_0"},
        {"cave_top_0", "cave_mid_0", "cave_trans_0", "cave_aquifer_0"},
        {"cave_top_1", "cave_mid_1", "cave_mid_0", "cave_mid_2", "cave_trans_0", "cave_aquifer_0"},
    };
    for (std::size_t i = 0; i < slices.size(); ++i) {
        LevelData l;
        l.unlocked = i == 0;
        l.difficulty = i < 3 ? 0 : 1;
        l.slices = slices[i];
        z.levelSlotDatas.push_back(l);
    }
    z.levelSlotDatas[0].Completion = 3;
    z.levelSlotDatas[0].treeId = "oak";
    z.levelSlotDatas[1].Completion = 1;
    z.levelSlotDatas[1].treeId = "birch";
    d.zoneData = z;
    return d;
}

// Right after a new game: the town holds the tree, no world map yet.
inline SaveData NewGame() {
    SaveData d;
    d.trees = std::vector<std::string>{"oak"};
    d.buildings = std::vector<std::string>{"tree"};
    d.buildingLevels = std::vector<std::int32_t>{0};
    return d;
}

}  // namespace pk::test

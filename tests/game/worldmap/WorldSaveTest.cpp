/*
 * Saves the generated world to a real file in a temporary folder, reads it back, and checks what
 * happens when a saved world no longer fits the content. The save manager reaches the level number
 * and the zones through the two objects connected in SetUp. Loading and fitting are separate
 * steps: Load can succeed on a world that MatchesContent then turns down, and AcceptNewWorld
 * replaces it.
 */
#include <filesystem>

#include <unistd.h>

#include "WorldMapFixture.hpp"
#include "game/save/SaveManager.hpp"

namespace pk::test {
namespace {

namespace fs = std::filesystem;

// The current level as the save sees it (the run's own link does this in the game).
struct CurrentLevelLink : LevelSaveLink {
    LevelManager* level = nullptr;
    std::int32_t currentLevel() const override { return level->currentLevel; }
    void SetCurrentLevel(std::int32_t l) override { level->currentLevel = l; }
};

class WorldSave : public WorldMap {
  protected:
    void SetUp() override {
        WorldMap::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder.
        // The data folder is set before the save manager is created, so it is in place from the
        // component's start.
        dir = fs::temp_directory_path() / ("pk_worldsave_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        SaveManager::SetDataFolder(dir.string());
        save = scene.CreateObject("Save")->AddComponent<SaveManager>();
        gm->save = save;
        link.level = level;
        save->Connect(&link);
        save->Connect(zone);
    }
    void TearDown() override {
        SaveManager::SetDataFolder("");
        fs::remove_all(dir);
    }

    fs::path dir;
    SaveManager* save = nullptr;
    CurrentLevelLink link;
};

TEST_F(WorldSave, ASavedWorldLoadsWithTheSameTreesAndScrollTarget) {
    map->FirstInit();
    // A save right after a new game holds the world and loads.
    ASSERT_TRUE(save->Save());
    for (std::int32_t s = 0; s < 3; ++s) Play(s, s == 1 ? 6 : 2);
    map->Init(false);
    // A copy, because the world is generated anew below before the two are compared.
    const ZoneData before = *zone->zoneData;
    const float aim = scroller->target.x;
    ASSERT_TRUE(save->Save());

    // Everything forgotten, then the file read back.
    zone->GenerateZone();
    level->currentLevel = 0;
    scroller->target = {};
    std::string why;
    ASSERT_TRUE(save->Load(&why)) << why;
    map->Init(false);
    EXPECT_EQ(*zone->zoneData, before);
    EXPECT_EQ(level->currentLevel, 3);
    EXPECT_EQ(zone->TreeCount(), 3);
    // Only slot 1, with a completion of 6, counts here; the other two were played to 2.
    EXPECT_EQ(zone->PrestineTreeCount(), 1);
    EXPECT_FLOAT_EQ(scroller->target.x, aim);
    EXPECT_TRUE(zone->MatchesContent(&why)) << why;
}

TEST_F(WorldSave, AWorldThatNoLongerFitsTheContentIsFound) {
    struct Case {
        const char* what;
        std::function<void(ZoneData&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"a slice file gone", [](ZoneData& d) { d.levelSlotDatas[4].slices[1] = "ez_top_09"; },
         "no longer has"},
        {"a slot too few", [](ZoneData& d) { d.levelSlotDatas.pop_back(); }, "9 levels"},
        {"another zone's slices",
         [](ZoneData& d) {
             // The xx files exist, so ez_top_01 turned into xx_top_01 would pass a check for
             // missing names. This case needs the check against the slot's own zone.
             for (auto& s : d.levelSlotDatas[2].slices) s = "xx" + s.substr(2);
         },
         "another zone"},
        {"a slot without slices", [](ZoneData& d) { d.levelSlotDatas[7].slices.clear(); },
         "no soil slices"},
    };
    for (const Case& c : cases) {
        zone->GenerateZone();
        std::string why;
        // Each case starts from a fresh world that fits, so the failure below comes from its own
        // change alone.
        ASSERT_TRUE(zone->MatchesContent(&why)) << why;
        c.spoil(*zone->zoneData);
        EXPECT_FALSE(zone->MatchesContent(&why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST_F(WorldSave, ANewWorldForAnUnfitSaveKeepsTheTreesAndTheRestOfTheSave) {
    map->FirstInit();
    for (std::int32_t s = 0; s < 4; ++s) Play(s, 3);
    zone->zoneData->levelSlotDatas[5].slices = {"gone_top_01"};
    ASSERT_TRUE(save->Save());

    std::string why;
    ASSERT_TRUE(save->Load(&why)) << why;
    ASSERT_FALSE(zone->MatchesContent(&why));
    map->OfferNewWorld(why);
    EXPECT_TRUE(map->offeringNewWorld() || !map->notice);  // this small map has no notice panel
    map->AcceptNewWorld();
    EXPECT_TRUE(zone->MatchesContent(&why)) << why;
    EXPECT_EQ(level->currentLevel, 4);
    EXPECT_EQ(zone->TreeCount(), 4);
    // Filling a slot blanks its tree id, so the new world has to be given the old trees again.
    for (std::int32_t s = 0; s < 4; ++s) EXPECT_EQ(zone->LevelSlot(s)->treeId, "oak");
    // The new world is saved at once.
    std::optional<SaveData> onDisk = SaveManager::ReadFromBinaryFile(save->savefilePath());
    ASSERT_TRUE(onDisk && onDisk->zoneData);
    EXPECT_EQ(*onDisk->zoneData, *zone->zoneData);
    EXPECT_EQ(onDisk->currentLevel, 4);
}

}  // namespace
}  // namespace pk::test

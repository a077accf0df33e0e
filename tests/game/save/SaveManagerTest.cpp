// SaveManager against a stand-in for the live managers: what Save() takes from them, what
// Load() gives back step by step, how loads fail, and that no failure loses the file on disk.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SaveTestUtil.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/storage/Storage.hpp"
#include "game/save/SaveFormat.hpp"
#include "game/save/SaveManager.hpp"

namespace pk {
namespace {

namespace fs = std::filesystem;

// The live managers, reduced to their saved fields, noting each load step in `steps`.
struct FakeGame : PlayerSaveLink, TownSaveLink, ZoneSaveLink, LevelSaveLink {
    // SaveProgress() hands this out whole, while a load fills it in four separate steps: counters,
    // items, buildings and upgrades.
    PlayerProgress player;
    std::vector<std::int32_t> purchases;
    // Empty until a world map is set; data() then reports nullptr, which is how the manager learns
    // that there is none.
    std::optional<ZoneData> zone;
    std::int32_t level = 0;
    // Each setter and display call below adds one entry, so the list gives the order of a load,
    // and an empty list shows that none of them was called.
    std::vector<std::string> steps;

    PlayerProgress SaveProgress() const override { return player; }
    void LoadCounters(const PlayerCounters& c) override {
        player.counters = c;
        steps.push_back("counters");
    }
    void LoadItems(std::vector<std::string> museumItems, std::vector<std::string> trees) override {
        player.museumItems = std::move(museumItems);
        player.trees = std::move(trees);
        steps.push_back("items");
    }
    void LoadBuildings(OrderedTable b) override {
        player.buildings = std::move(b);
        steps.push_back("buildings");
    }
    void LoadUpgrades(OrderedTable u) override {
        player.upgrades = std::move(u);
        steps.push_back("upgrades");
    }
    std::vector<std::int32_t> purchasesMade() const override { return purchases; }
    void SetPurchasesMade(std::vector<std::int32_t> p) override {
        purchases = std::move(p);
        steps.push_back("purchases");
    }
    void LoadTown() override { steps.push_back("town"); }
    // The pointer leads into this object's own optional, so it is good only while the fake lives
    // and its zone is not replaced.
    const ZoneData* data() const override { return zone ? &*zone : nullptr; }
    void SetData(ZoneData d) override {
        zone = std::move(d);
        steps.push_back("zone");
    }
    // The flag is kept in the entry, so a test that expects plain "display" also checks that grow
    // was false.
    void Display(bool grow) override { steps.push_back(grow ? "display grow" : "display"); }
    std::int32_t currentLevel() const override { return level; }
    void SetCurrentLevel(std::int32_t l) override {
        level = l;
        steps.push_back("level");
    }

    // The mid-game state of the fixtures.
    static FakeGame MidGame() {
        // Starts from the same state as the fixture files, so that what Save() writes for this
        // fake can be compared with them byte for byte.
        SaveData d = test::MidGame();
        FakeGame g;
        // These values are matched to the fields of PlayerCounters by position. Two swapped
        // integers would still compile and would put one counter's amount into another.
        g.player.counters = {
            d.money,           d.stars,           d.fossilesCollected, d.wormsCollected,
            d.waterCollected,  d.fungusCollected, d.mineralCollected,  d.allTimeMaxDepth,
            d.allTimeMaxScore, d.allTimeScore};
        g.player.trees = *d.trees;
        g.player.museumItems = *d.museumItems;
        // The save keeps names and values in two parallel lists, the live game in one table of
        // pairs. Entry i of one belongs to entry i of the other, and the table keeps the order of
        // the lists, on which the written bytes depend.
        for (std::size_t i = 0; i < d.upgrade->size(); ++i)
            g.player.upgrades.emplace_back((*d.upgrade)[i], (*d.upgradeValues)[i]);
        for (std::size_t i = 0; i < d.buildings->size(); ++i)
            g.player.buildings.emplace_back((*d.buildings)[i], (*d.buildingLevels)[i]);
        g.purchases = *d.purchases;
        g.zone = d.zoneData;
        g.level = d.currentLevel;
        return g;
    }
};

// Gives each test an empty folder, a manager in a scene and a record of what was logged. The
// members are public because the case tables reach them through a SaveManagerTest reference, which
// C++ refuses for protected members even inside a derived test.
class SaveManagerTest : public ::testing::Test {
  public:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        folder = fs::temp_directory_path() /
                 ("pelkira-save-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended early may have left a folder of the same name, whose files would pass
        // for saves of this test.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The folder belongs to the class, not to one manager, so it outlasts the test. Setting it
        // anew here lets a test point it elsewhere without putting it back.
        SaveManager::SetDataFolder(folder.string());
        // Any level other than Error is noted as a warning. Entries pile up over the whole test,
        // so a test that counts them clears the list first.
        SetLogSink([this](LogLevel level, std::string_view m) {
            log.push_back(std::string(level == LogLevel::Error ? "error: " : "warning: ") +
                          std::string(m));
        });
        manager = scene.CreateObject("GM")->AddComponent<SaveManager>();
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture does, or a
        // later message would be added to a destroyed list.
        SetLogSink(nullptr);
        fs::remove_all(folder);
    }

    // Links all four roles of one fake. The fake derives from every link type, so without the
    // casts the call to Connect would be ambiguous. A later call replaces the earlier links. The
    // manager keeps using the fake, so a fake that goes out of scope must be replaced by another
    // before the next save or load.
    SaveManager& Connected(FakeGame& g) {
        manager->Connect(static_cast<PlayerSaveLink*>(&g));
        manager->Connect(static_cast<TownSaveLink*>(&g));
        manager->Connect(static_cast<ZoneSaveLink*>(&g));
        manager->Connect(static_cast<LevelSaveLink*>(&g));
        return *manager;
    }

    // Writes a state straight to the file without asking the live managers, which allows saves
    // that the fake could not produce, such as lists of unequal length. The assertion leaves only
    // this helper, not the test that called it.
    void WriteFile(const SaveData& d) {
        std::string error;
        ASSERT_TRUE(SaveManager::WriteToBinaryFile(d, manager->savefilePath(), &error)) << error;
    }

    std::vector<std::uint8_t> FileBytes() { return test::ReadBytes(manager->savefilePath()); }

    fs::path folder;
    std::vector<std::string> log;
    Scene scene;
    SaveManager* manager = nullptr;
};

TEST_F(SaveManagerTest, TheFileLivesInTheDataFolderUnderItsAuthoredName) {
    EXPECT_EQ(manager->savefilePath(), folder.string() + "/pelkira.pelkira");
    // The path is put together from the name at each call, so a change takes effect on a manager
    // that already exists.
    manager->savefileName = "slot";
    EXPECT_EQ(manager->savefilePath(), folder.string() + "/slot.pelkira");
    EXPECT_FALSE(manager->HasSaveFile());
    FakeGame g;
    EXPECT_TRUE(Connected(g).Save());
    EXPECT_TRUE(manager->HasSaveFile());
}

TEST_F(SaveManagerTest, WithoutAFolderOfItsOwnTheSaveLivesInThePlatformsDataFolder) {
    SaveManager::SetDataFolder("");
    // The platform's path is shared by the whole process, so it is kept here and put back at the
    // end for the tests that follow.
    const std::string before = Storage::dataPath();
    ASSERT_TRUE(Storage::SetDataPath(folder.string()));
    SaveManager* fromPlatform = scene.CreateObject("GM2")->AddComponent<SaveManager>();
    EXPECT_EQ(fromPlatform->savefilePath(), folder.string() + "/pelkira.pelkira");
    Storage::SetDataPath(before);
}

TEST_F(SaveManagerTest, SaveWritesTheLiveStateAndLoadRestoresItInTheDesignedOrder) {
    FakeGame live = FakeGame::MidGame();
    ASSERT_TRUE(Connected(live).Save());
    EXPECT_EQ(FileBytes(), test::ReadBytes(test::FixturePath("mono_midgame.pelkira")))
        << "the file is what BinaryFormatter writes for this state";

    // This fake starts out blank, so whatever matches the live one below can have come only from
    // the file.
    FakeGame fresh;
    std::string error;
    ASSERT_TRUE(Connected(fresh).Load(&error)) << error;
    // The whole sequence is compared, so a missing, extra or repeated step fails as well as a
    // wrong order.
    EXPECT_EQ(fresh.steps,
              (std::vector<std::string>{"counters", "purchases", "items", "buildings", "upgrades",
                                        "zone", "display", "level", "town"}));
    EXPECT_EQ(fresh.player.counters, live.player.counters);
    EXPECT_EQ(fresh.player.trees, live.player.trees);
    EXPECT_EQ(fresh.player.museumItems, live.player.museumItems);
    EXPECT_EQ(fresh.player.upgrades, live.player.upgrades);
    EXPECT_EQ(fresh.player.buildings, live.player.buildings);
    EXPECT_EQ(fresh.purchases, live.purchases);
    EXPECT_EQ(fresh.zone, live.zone);
    EXPECT_EQ(fresh.level, live.level);
}

TEST_F(SaveManagerTest, TablesPairUpToTheShorterList) {
    // "mill" stands third but there are only two levels, so it is dropped. The values 5 and 6 have
    // no skill name beside them and are dropped too. What is left is tree 0, well 2 and drill 1.
    SaveData d = test::MidGame();
    d.buildings = std::vector<std::string>{"tree", "well", "mill"};
    d.buildingLevels = std::vector<std::int32_t>{0, 2};
    d.upgrade = std::vector<std::string>{"drill"};
    d.upgradeValues = std::vector<std::int32_t>{1, 5, 6};
    WriteFile(d);
    FakeGame g;
    ASSERT_TRUE(Connected(g).Load());
    EXPECT_EQ(g.player.buildings, (OrderedTable{{"tree", 0}, {"well", 2}}));
    EXPECT_EQ(g.player.upgrades, (OrderedTable{{"drill", 1}}));
}

// A failed load says why and changes nothing in the live game, even when the fault lies late in
// the file: a new game started after it must not save half of the old one as its own.
TEST_F(SaveManagerTest, AFailedLoadAppliesNothing) {
    struct Case {
        const char* name;
        // Puts the faulty file in place. It gets the fixture as an argument because the table's
        // lambdas capture nothing.
        std::function<void(SaveManagerTest&)> prepare;
        const char* error;
    };
    const Case cases[] = {
        {"no file", [](SaveManagerTest&) {}, "there is no save file"},
        {"not a save",
         [](SaveManagerTest& t) { std::ofstream(t.manager->savefilePath()) << "not a save"; },
         "is not a valid save"},
        {"a file far too large for a save",
         [](SaveManagerTest& t) {
             // One byte over the limit. The content is no save either, yet the expected message is
             // about the size, so the size has to be judged before the content is.
             std::ofstream(t.manager->savefilePath(), std::ios::binary)
                 << std::string(savefile::kMaxFileBytes + 1, '\0');
         },
         "far more than a save"},
        {"a skill listed twice",
         [](SaveManagerTest& t) {
             // The two lists have equal length, so the repeated name is the one fault: "drill"
             // stands at 0 with value 1 and at 2 with value 2, and neither could be chosen over
             // the other.
             SaveData d = test::MidGame();
             d.upgrade = std::vector<std::string>{"drill", "mole", "drill"};
             d.upgradeValues = std::vector<std::int32_t>{1, 1, 2};
             t.WriteFile(d);
         },
         "the skill table holds \"drill\" twice"},
        {"a building listed twice",
         [](SaveManagerTest& t) {
             SaveData d = test::MidGame();
             d.buildings = std::vector<std::string>{"tree", "tree"};
             d.buildingLevels = std::vector<std::int32_t>{0, 1};
             t.WriteFile(d);
         },
         "the building table holds \"tree\" twice"},
        {"saved right after a new game", [](SaveManagerTest& t) { t.WriteFile(test::NewGame()); },
         "the save was made before the world map existed"},
        {"no building table",
         [](SaveManagerTest& t) {
             // The names are still there; a table counts as missing as soon as one of its two
             // lists is null.
             SaveData d = test::MidGame();
             d.buildingLevels.reset();
             t.WriteFile(d);
         },
         "the save holds no building table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the file of the case before, without which the first kind of failure, no
        // file at all, would depend on the order of the table.
        fs::remove(manager->savefilePath());
        c.prepare(*this);
        FakeGame g;
        // A mark other than the default 0, so that an assignment during the failed load would
        // show.
        g.level = 42;
        std::string error;
        EXPECT_FALSE(Connected(g).Load(&error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(g.steps, std::vector<std::string>{}) << "every change goes through a step";
        EXPECT_EQ(g.level, 42);
        // The reason goes to the log as well as to the caller. The log grows from case to case, so
        // the last entry is the one that belongs to this load.
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.back().find(c.error), std::string::npos) << log.back();
    }
}

TEST_F(SaveManagerTest, SavingTwiceWithoutChangeGivesTheSameFile) {
    FakeGame live = FakeGame::MidGame();
    ASSERT_TRUE(Connected(live).Save());
    auto first = FileBytes();
    ASSERT_TRUE(manager->Save());
    EXPECT_EQ(FileBytes(), first);
    // Two separate loads of one file must agree, which shows that reading leaves nothing behind
    // that changes the next load.
    FakeGame a, b;
    ASSERT_TRUE(Connected(a).Load());
    ASSERT_TRUE(Connected(b).Load());
    EXPECT_EQ(a.zone, b.zone);
    EXPECT_EQ(a.player.upgrades, b.player.upgrades);
}

// A save stopped at any step, by a crash or a disk error, leaves the previous save loadable,
// and the next save goes through.
TEST_F(SaveManagerTest, AnInterruptedSaveLeavesThePreviousFileLoadable) {
    using savefile::FaultAction;
    using savefile::WriteStep;
    FakeGame live = FakeGame::MidGame();
    ASSERT_TRUE(Connected(live).Save());
    const auto good = FileBytes();

    // A stop at Rename, the last step listed, must still leave the old bytes in place, since the
    // comparison below is with the first save in every round.
    for (WriteStep at : {WriteStep::OpenTemp, WriteStep::WriteTemp, WriteStep::SyncTemp,
                         WriteStep::MakeBackup, WriteStep::ReplaceBackup, WriteStep::Rename}) {
        for (FaultAction action : {FaultAction::Crash, FaultAction::Fail}) {
            // The step times ten plus the action gives each pair its own number in a failure
            // message.
            SCOPED_TRACE(int(at) * 10 + int(action));
            // The live amount moves away from the saved 12345 in each round, so a loaded 12345 can
            // come only from the first save and not from an interrupted one.
            live.player.counters.money += 1000;  // progress made since the last save
            // The hook is asked at each step and interferes at one of them. It copies the step and
            // the action, since it stays with the manager after this round's variables are gone.
            manager->SetWriteFaultHook(
                [=](WriteStep s) { return s == at ? action : FaultAction::Continue; });
            log.clear();
            EXPECT_FALSE(manager->Save());
            // One failed save makes exactly one entry, which is why the log was cleared just
            // before.
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].rfind("error: The game could not be saved", 0), 0u) << log[0];
            EXPECT_EQ(FileBytes(), good);
            FakeGame loaded;
            ASSERT_TRUE(Connected(loaded).Load());
            EXPECT_EQ(loaded.player.counters.money, 12345);
            // After a reported failure the program is still running and removes its temporary
            // file. A crash gives no such chance, so nothing is asked of it here, and the next
            // round has to cope with whatever it left.
            if (action == FaultAction::Fail) {
                EXPECT_FALSE(fs::exists(savefile::TempPathFor(manager->savefilePath())));
            }
            // The manager is still linked to loaded, which ends with this round. The next save
            // must take its state from live again.
            Connected(live);
        }
    }
    manager->SetWriteFaultHook({});
    ASSERT_TRUE(manager->Save());
    FakeGame loaded;
    ASSERT_TRUE(Connected(loaded).Load());
    // Twelve rounds, six steps with two actions each, added 1000 apiece, so the save that finally
    // goes through holds 12345 + 12000 = 24345.
    EXPECT_EQ(loaded.player.counters, live.player.counters);
}

// Whatever the moment a save is stopped at, the folder holds a save that loads: the file, or its
// backup when the file itself was damaged on disk. A damaged file is never kept as the backup.
TEST_F(SaveManagerTest, AtEveryStepOfASaveALoadableSaveIsOnDisk) {
    using savefile::FaultAction;
    using savefile::WriteStep;
    const std::string path = manager->savefilePath();
    const std::string backup = savefile::BackupPathFor(path);
    // Asks about one given file through the game's own reader, so the file and its backup can be
    // judged apart from each other.
    auto reads = [](const std::string& file) {
        return SaveManager::ReadFromBinaryFile(file).has_value();
    };
    auto damage = [&] {
        // Cuts the file to half its length in place, without going through the manager, so the
        // backup is left as it was.
        auto bytes = FileBytes();
        bytes.resize(bytes.size() / 2);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    const WriteStep steps[] = {WriteStep::OpenTemp,   WriteStep::WriteTemp,     WriteStep::SyncTemp,
                               WriteStep::MakeBackup, WriteStep::ReplaceBackup, WriteStep::Rename,
                               WriteStep::SyncFolder};
    for (bool damaged : {false, true}) {
        for (WriteStep at : steps) {
            SCOPED_TRACE(std::string(damaged ? "damaged file, " : "sound file, ") + "stopped at " +
                         std::to_string(int(at)));
            // Each combination starts from nothing, since a backup or temporary file from the
            // round before could make a check pass for the wrong reason.
            fs::remove_all(folder);
            fs::create_directories(folder);
            FakeGame live = FakeGame::MidGame();
            // live is a new object in each round, so the links have to be set again before
            // anything is saved.
            Connected(live).SetWriteFaultHook({});
            ASSERT_TRUE(manager->Save());
            // Three amounts tell the saves apart: 12345 goes to the backup, 1 is in the file, and
            // 2 belongs to the save that gets stopped.
            live.player.counters.money = 1;
            ASSERT_TRUE(manager->Save());  // the file and a backup
            if (damaged) damage();

            live.player.counters.money = 2;
            manager->SetWriteFaultHook(
                [=](WriteStep s) { return s == at ? FaultAction::Crash : FaultAction::Continue; });
            // The result is not looked at; what counts is which files the stopped save leaves
            // behind.
            manager->Save();
            if (damaged) {
                // Half a file does not load, so here the backup has to carry the state until a new
                // file has taken the damaged one's place. Which of the two loads depends on the
                // step.
                EXPECT_TRUE(reads(path) || reads(backup));
            } else {
                EXPECT_TRUE(reads(path));
                EXPECT_TRUE(reads(backup)) << "the save before the last is kept at every moment";
            }
            FakeGame loaded;
            std::string error;
            ASSERT_TRUE(Connected(loaded).Load(&error)) << error;
            if (!damaged) {
                // With a sound file the load must give 1 or 2. An amount of 12345 would mean that
                // the backup was used although the file was good.
                EXPECT_NE(loaded.player.counters.money, 12345) << "older than the file";
            }

            manager->SetWriteFaultHook({});
            // loaded was linked last, so live is linked again before the closing save, which must
            // succeed whatever the stopped one left and end with a backup that loads.
            Connected(live);
            ASSERT_TRUE(manager->Save());
            EXPECT_TRUE(reads(backup));
        }
    }
}

// A save the game would refuse to read back is not written: the old file stays, and the player
// is told.
TEST_F(SaveManagerTest, NothingIsWrittenThatTheGameWouldNotRead) {
    struct Case {
        const char* name;
        // Changes the linked fake after a good save, so the next Save() meets a state that is too
        // large.
        std::function<void(FakeGame&)> grow;
        const char* error;
    };
    const Case cases[] = {
        {"over the size the game reads",
         [](FakeGame& g) {
             // Each name has 29 characters before its number, so 40000 of them come to more than
             // 1160000 bytes, over the limit of 1048576. The numbers make the names differ, so
             // they cannot be stored as one shared string.
             for (int i = 0; i < 40000; ++i)
                 g.player.museumItems.push_back("a museum item of some length " +
                                                std::to_string(i));
         },
         "more than the 1048576 the game reads"},
        {"one long name repeated until it expands far beyond the file",
         [](FakeGame& g) { g.player.trees.assign(20000, std::string(4000, 'o')); },
         "would not read back (the graph expands far beyond"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame live = FakeGame::MidGame();
        ASSERT_TRUE(Connected(live).Save());
        const auto before = FileBytes();
        c.grow(live);
        log.clear();
        EXPECT_FALSE(manager->Save());
        // Exactly one entry with the reason is expected, so a second message about the same
        // failure would fail the test.
        EXPECT_THAT(log, testing::ElementsAre(testing::HasSubstr(c.error)));
        EXPECT_EQ(FileBytes(), before);
        EXPECT_TRUE(SaveManager::ReadFromBinaryFile(manager->savefilePath()).has_value());
    }
}

TEST_F(SaveManagerTest, ASaveThatCannotBeWrittenIsLoggedAndTheGameGoesOn) {
    FakeGame live = FakeGame::MidGame();
    // Neither of the two folders exists, and saving does not create them, so opening the file for
    // writing fails.
    SaveManager::SetDataFolder((folder / "missing" / "deeper").string());
    SaveManager* elsewhere = scene.CreateObject("GM2")->AddComponent<SaveManager>();
    // Only the player is linked, so a warning about the other managers comes before the error.
    // That is why the last entry is checked below and not the first.
    elsewhere->Connect(static_cast<PlayerSaveLink*>(&live));
    EXPECT_FALSE(elsewhere->Save());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("cannot create"), std::string::npos) << log.back();
}

// The save before the last stays beside the file; a file damaged on disk falls back on it.
TEST_F(SaveManagerTest, ADamagedFileFallsBackOnTheBackup) {
    FakeGame live = FakeGame::MidGame();
    ASSERT_TRUE(Connected(live).Save());
    live.player.counters.money = 1;
    ASSERT_TRUE(manager->Save());
    const std::string backup = savefile::BackupPathFor(manager->savefilePath());
    SaveData previous;
    std::string error;
    // The backup is decoded directly and not through Load(), which could have answered from the
    // main file instead.
    ASSERT_TRUE(savefile::ReadSaveData(test::ReadBytes(backup), previous, error)) << error;
    EXPECT_EQ(previous.money, 12345);

    auto bytes = FileBytes();
    bytes.resize(bytes.size() / 2);
    std::ofstream(manager->savefilePath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    FakeGame loaded;
    ASSERT_TRUE(Connected(loaded).Load(&error)) << error;
    // The amount is that of the first save, not the 1 of the second: falling back saves the game
    // at the price of the progress made between the two.
    EXPECT_EQ(loaded.player.counters.money, 12345);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("loading its backup"), std::string::npos) << log.back();
}

TEST_F(SaveManagerTest, UnconnectedManagersAreSavedAsNew) {
    // The fake does hold purchases, a zone and a level, but the manager can reach a role only
    // through its link, so none of them may turn up in the file.
    FakeGame live = FakeGame::MidGame();
    manager->Connect(static_cast<PlayerSaveLink*>(&live));
    ASSERT_TRUE(manager->Save());
    SaveData d = *SaveManager::ReadFromBinaryFile(manager->savefilePath());
    EXPECT_EQ(d.money, 12345);
    EXPECT_EQ(d.currentLevel, 0);
    // Without a town the list is written as present and empty, not as null, whereas the missing
    // world map is written as null.
    EXPECT_EQ(d.purchases, std::vector<std::int32_t>{});
    EXPECT_FALSE(d.zoneData.has_value());
    ASSERT_FALSE(log.empty());
    // The warning names each missing link, in this order, and leaves out the player, who is
    // connected.
    EXPECT_EQ(log[0], "warning: Saving without town, world map, level: written as new");
}

}  // namespace
}  // namespace pk

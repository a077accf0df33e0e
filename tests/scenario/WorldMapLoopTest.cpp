// The game as a player starts it, through the real runner and the event dispatcher: a new game
// opens the world map, its play button leads into the level, the run is planted, held until the
// root dies, paid, and the map comes back on the next level; a second start on the same data
// folder continues there. And a save whose world no longer fits the game: the map says so and
// a new world keeps the rest of the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/assets/Assets.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/log/Log.hpp"
#include "engine/log/StateDump.hpp"
#include "engine/math/Random.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/TextResources.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scene/GameStart.hpp"
#include "game/worldmap/ZoneManager.hpp"
#include "game/worldmap/ZoneUI.hpp"
#include "platform/sdl/Display.hpp"
#include "platform/sdl/Runner.hpp"

namespace pk {
namespace {

namespace fs = std::filesystem;

// One launch of the game on a data folder: the scene built as main builds it, run headless
// for `frames` frames with an input script. Screens shown, in order, are collected.
struct Launch {
    Scene scene;
    std::unique_ptr<platform::Display> display;
    std::unique_ptr<EventDispatcher> dispatcher;
    GM* gm = nullptr;
    std::vector<std::string> screens;

    explicit Launch(const fs::path& data) {
        Time::Reset();
        Input::Reset();
        Time::SetFixedFrameTime(true, 1.f / 90.f);
        SaveManager::SetDataFolder(data.string());
        std::string error;
        display = platform::Display::OpenHeadless(540, 960, &error);
        dispatcher = std::make_unique<EventDispatcher>(scene);
        gm = BuildGame({scene, PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR, data.string()});
    }

    std::string Run(int frames, const std::string& script) {
        platform::RunOptions o;
        o.frames = frames;
        o.drawEveryFrame = false;
        std::string error;
        if (!ParseInputScript(script, o.script, error)) return error;
        o.onFrame = [this](float) {
            std::string s = StateDump::TopScreen();
            if (screens.empty() || screens.back() != s) screens.push_back(s);
        };
        if (platform::RunHeadless(scene, *display, *dispatcher, o, &error) != 0) return error;
        return "";
    }

    GameStart* start() const { return gm->gameObject()->GetComponent<GameStart>(); }
    ZoneManager* zone() const { return GM::Find<ZoneManager>(); }
    LevelManager* level() const { return GM::Find<LevelManager>(); }
    PlayerManager* player() const { return GM::Find<PlayerManager>(); }
};

class WorldMapLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        Random::InitState(3);
        ResetLogCounts();
        ASSERT_TRUE(Assets::Load(PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR));
        TextResources::ClearRoots();
        TextResources::AddRoot(PELKIRA_GENERATED_DIR "/text");  // the baked slices
        // A folder of this test's own: ctest runs the tests side by side.
        data = fs::path(::testing::TempDir()) /
               ("pelkira-world-map-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(data);
        fs::create_directories(data);
    }
    void TearDown() override {
        SaveManager::SetDataFolder("");
        fs::remove_all(data);
    }
    fs::path data;
};

TEST_F(WorldMapLoop, ANewGamePlaysALevelFromTheMapAndASecondStartContinuesOnTheNext) {
    ZoneData world;
    std::int32_t money = 0;
    {
        Launch game(data);
        ASSERT_NE(game.gm, nullptr);
        const std::string error =
            game.Run(12000,
                     "10 await LevelSelectButton 5\n"
                     "0 tap LevelSelectButton\n"
                     "1 await PlantButton 10\n"
                     "0 tap PlantButton\n"
                     // held from while the seed flies until the root is spent, steering a little
                     "45 down 0.5 0.85\n"
                     "300 move 0.4 0.95\n"
                     "700 move 0.6 0.95\n"
                     "800 await ObjectiveNextButton 150\n"
                     "0 up 0.6 0.95\n"
                     "1 tap ObjectiveNextButton\n"
                     // the map again, once the finished level's tree has grown
                     "1 await LevelSelectButton 20\n");
        ASSERT_EQ(error, "");
        EXPECT_STREQ(game.start()->outcome(), "new");
        EXPECT_EQ(game.screens.front(), "WorldMap");
        EXPECT_EQ(game.screens.back(), "WorldMap");
        auto seen = [&](const char* s) {
            return std::find(game.screens.begin(), game.screens.end(), s) != game.screens.end();
        };
        EXPECT_TRUE(seen("LevelStart"));
        EXPECT_TRUE(seen("Run"));
        EXPECT_TRUE(seen("ObjectiveUI"));
        EXPECT_EQ(game.level()->currentLevel, 1);
        ASSERT_NE(game.zone()->LevelSlot(0), nullptr);
        EXPECT_GT(game.zone()->LevelSlot(0)->Completion, 0);
        EXPECT_EQ(game.zone()->LevelSlot(0)->treeId, "oak");
        EXPECT_EQ(game.zone()->TreeCount(), 1);
        EXPECT_EQ(game.player()->trees, std::vector<std::string>{"oak"});
        money = game.player()->money;
        EXPECT_GT(money, 0);
        world = *game.zone()->zoneData;
        EXPECT_EQ(LogCount(LogLevel::Error), 0);
    }
    // What was written is what a second start reads.
    std::string why;
    std::optional<SaveData> onDisk =
        SaveManager::ReadFromBinaryFile((data / "pelkira.pelkira").string(), &why);
    ASSERT_TRUE(onDisk) << why;
    EXPECT_EQ(onDisk->currentLevel, 1);
    EXPECT_EQ(onDisk->money, money);
    ASSERT_TRUE(onDisk->zoneData);
    EXPECT_EQ(*onDisk->zoneData, world);

    Launch again(data);
    ASSERT_EQ(again.Run(30, "1 await LevelSelectButton 5\n"), "");
    EXPECT_STREQ(again.start()->outcome(), "continued");
    EXPECT_EQ(again.level()->currentLevel, 1);
    EXPECT_EQ(again.player()->money, money);
    EXPECT_EQ(*again.zone()->zoneData, world);
    EXPECT_EQ(again.zone()->TreeCount(), 1);
    EXPECT_EQ(again.screens.back(), "WorldMap");
}

TEST_F(WorldMapLoop, ASaveWhoseWorldNoLongerFitsIsOfferedANewWorldThatKeepsTheRest) {
    {
        Launch game(data);
        ASSERT_EQ(game.Run(5, ""), "");
        ASSERT_STREQ(game.start()->outcome(), "new");
    }
    // The save as an older game left it: a slice it names is gone, money and a level played.
    const std::string path = (data / "pelkira.pelkira").string();
    std::optional<SaveData> saved = SaveManager::ReadFromBinaryFile(path);
    ASSERT_TRUE(saved && saved->zoneData);
    saved->money = 1234;
    saved->currentLevel = 1;
    saved->zoneData->levelSlotDatas[0].Completion = 2;
    saved->zoneData->levelSlotDatas[0].treeId = "oak";
    saved->zoneData->levelSlotDatas[3].slices[0] = "meadow_vanished_01";
    ASSERT_TRUE(SaveManager::WriteToBinaryFile(*saved, path));

    Launch game(data);
    ASSERT_EQ(game.Run(30, "1 await NewWorldButton 5\n"), "");
    EXPECT_STREQ(game.start()->outcome(), "offered");
    EXPECT_TRUE(GM::Find<ZoneUI>()->offeringNewWorld());
    // Nothing is lost while the player reads the notice.
    std::optional<SaveData> untouched = SaveManager::ReadFromBinaryFile(path);
    ASSERT_TRUE(untouched);
    EXPECT_EQ(untouched->zoneData->levelSlotDatas[3].slices[0], "meadow_vanished_01");

    ASSERT_EQ(game.Run(60, "1 tap NewWorldButton\n5 await LevelSelectButton 5\n"), "");
    std::string why;
    EXPECT_TRUE(game.zone()->MatchesContent(&why)) << why;
    EXPECT_EQ(game.player()->money, 1234);
    EXPECT_EQ(game.level()->currentLevel, 1);
    EXPECT_EQ(game.zone()->LevelSlot(0)->treeId, "oak");
    std::optional<SaveData> renewed = SaveManager::ReadFromBinaryFile(path);
    ASSERT_TRUE(renewed && renewed->zoneData);
    EXPECT_EQ(*renewed->zoneData, *game.zone()->zoneData);
    EXPECT_EQ(renewed->money, 1234);
}

}  // namespace
}  // namespace pk

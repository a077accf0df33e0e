// One whole run played headless through the real runner, as a player would play it: a script
// waits for the level start's plant button, taps it, holds and steers until the main root dies;
// the camera rises, the tree grows, the level end records the run and the payout waits for its
// OK, which the script presses; the payout pays, saves and prepares the next level behind a
// screen transition. The test follows the phases frame by frame, reads the state dump written at
// the end, then clears the prepared level away and checks nothing of a run is left.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/log/Log.hpp"
#include "engine/log/StateDump.hpp"
#include "engine/math/Random.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/storage/TextResources.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootController.hpp"
#include "game/run/LevelStart.hpp"
#include "game/run/ObjectiveUI.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/Tree.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scene/RunScenarioScene.hpp"
#include "game/ui/TutorialHand.hpp"
#include "platform/sdl/Display.hpp"
#include "platform/sdl/Runner.hpp"

namespace pk {
namespace {

// The run's phase as the player sees it.
std::string Phase(const PlayerManager& p, const GameObject& plant) {
    if (const ObjectiveUI* payout = GM::Find<ObjectiveUI>();
        payout && payout->gameObject()->activeInHierarchy())
        return "payout";
    const RootController* root = p.currentRoot.get();
    if (p.treeObject)
        return p.treeRoutine.Running() ? "tree before its routine ended" : "tree grown";
    if (p.currentState == PlayerControlState::ROOT) return root ? "steering" : "ROOT without root";
    if (root) return root->dead ? "camera rising" : "root alive without control";
    // The seedling's one frame counts as prepared: the plant button is up.
    return p.seedRoutine.Running() && !plant.activeSelf() ? "throwing" : "prepared";
}

TEST(RunScenario, AScriptedRunPlantsGrowsTheRootUntilItDiesAndGrowsTheTree) {
    Time::Reset();
    Random::InitState(7);
    ResetLogCounts();
    ASSERT_TRUE(Assets::Load(PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR));
    TextResources::AddRoot(PELKIRA_GENERATED_DIR "/text");  // the baked slices
    // The level start and the payout save: into a folder of the test's own.
    const std::filesystem::path saves =
        std::filesystem::path(::testing::TempDir()) /
        ("pelkira-run-scenario-saves-" + std::to_string(::getpid()));
    std::filesystem::remove_all(saves);
    std::filesystem::create_directories(saves);
    SaveManager::SetDataFolder(saves.string());
    Scene scene;
    std::string error;
    auto display = platform::Display::OpenHeadless(540, 960, &error);
    ASSERT_TRUE(display) << error;
    EventDispatcher dispatcher(scene);
    Input::Reset();
    Time::SetFixedFrameTime(true, 1.f / 90.f);
    GameSceneContext ctx{scene, PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR, ::testing::TempDir()};
    RunScenario run = BuildRunScenario(ctx, "oak", error);
    ASSERT_TRUE(run.gm) << error;
    PlayerManager& player = *run.player;
    LevelStart* start = GM::Find<LevelStart>();
    ASSERT_NE(start, nullptr);
    GameObject& plant = *start->uiElements;

    platform::RunOptions o;
    o.frames = 4500;
    o.drawEveryFrame = false;
    const std::string dump = (std::filesystem::path(::testing::TempDir()) /
                              ("pelkira-run-scenario-" + std::to_string(::getpid()) + ".json"))
                                 .string();
    o.dumps.push_back({0, dump});
    ASSERT_TRUE(
        ParseInputScript("10 await PlantButton 5\n"
                         "0 tap PlantButton\n"
                         // the hold begins while the seed is in the air
                         "45 down 0.5 0.85\n"
                         // steering left then right on the way down, deep enough for a score
                         // that pays
                         "300 move 0.4 0.95\n"
                         "700 move 0.6 0.95\n"
                         // the payout's OK, once the ceremony is over
                         "800 await ObjectiveNextButton 60\n"
                         "0 up 0.6 0.95\n"
                         "1 tap ObjectiveNextButton\n"
                         // and the next level's plant button
                         "1 await PlantButton 5\n",
                         o.script, error))
        << error;
    std::vector<std::string> phases;
    std::vector<std::string> screens;
    bool heldWhileThrowing = false;
    int grownLevel = 0;
    bool inputOffWhileDark = false;
    // The level start's veil, frame by frame: drawn or not, and its alpha.
    struct Veil {
        std::string phase;
        bool drawn;
        float alpha;
    };
    std::vector<Veil> veil;
    ASSERT_NE(start->fog, nullptr);
    o.onFrame = [&](float) {
        std::string now = Phase(player, plant);
        veil.push_back({now, start->fog->enabled(), start->fog->color.a});
        if (now == "tree grown" && !grownLevel) grownLevel = player.treeObject->level;
        if (player.transitionRoutine.Running() && !dispatcher.enabled()) inputOffWhileDark = true;
        if (phases.empty() || phases.back() != now) phases.push_back(now);
        std::string screen = StateDump::TopScreen();
        if (screens.empty() || screens.back() != screen) screens.push_back(screen);
        if (now == "throwing" && player.controller && player.controller->Holding)
            heldWhileThrowing = true;
    };
    ASSERT_EQ(platform::RunHeadless(scene, *display, dispatcher, o, &error), 0) << error;

    EXPECT_EQ(phases, (std::vector<std::string>{"prepared", "throwing", "steering", "camera rising",
                                                "tree grown", "payout", "prepared"}));
    EXPECT_EQ(screens, (std::vector<std::string>{"LevelStart", "None", "Run", "None", "LevelEnd",
                                                 "ObjectiveUI", "LevelStart"}));
    EXPECT_TRUE(heldWhileThrowing);
    EXPECT_EQ(grownLevel, 3);
    EXPECT_TRUE(inputOffWhileDark);

    // The soil is veiled dark until the throw; the throw fades the veil out in half a second;
    // the level end stops drawing it and the next level start draws it again as that fade left
    // it (nothing darkens it again).
    ASSERT_FALSE(veil.empty());
    std::size_t firstThrow = 0;
    while (firstThrow < veil.size() && veil[firstThrow].phase == "prepared") ++firstThrow;
    ASSERT_GT(firstThrow, 0u);
    for (std::size_t i = 0; i < firstThrow; ++i) {
        EXPECT_TRUE(veil[i].drawn) << "frame " << i;
        EXPECT_EQ(veil[i].alpha, 1.f) << "frame " << i;
    }
    std::size_t fadeStart = firstThrow;
    while (fadeStart < veil.size() && veil[fadeStart].alpha == 1.f) ++fadeStart;
    std::size_t fadeEnd = fadeStart;
    while (fadeEnd + 1 < veil.size() && veil[fadeEnd + 1].alpha < veil[fadeEnd].alpha) ++fadeEnd;
    ASSERT_LT(fadeEnd, veil.size());
    EXPECT_LE(fadeStart - firstThrow, 2u) << "the fade begins with the throw";
    EXPECT_LE(fadeEnd - fadeStart + 1, 46u) << "half a second at 90 frames a second";
    const float left = veil[fadeEnd].alpha;
    EXPECT_LT(left, 0.05f);
    bool offAtTheEnd = false;
    for (std::size_t i = fadeEnd; i < veil.size(); ++i) {
        EXPECT_EQ(veil[i].alpha, left) << "frame " << i;
        if (!veil[i].drawn) offAtTheEnd = true;
    }
    EXPECT_TRUE(offAtTheEnd);
    EXPECT_EQ(veil.back().phase, "prepared");
    EXPECT_TRUE(veil.back().drawn);
    // Every routine of the run has ended.
    EXPECT_FALSE(player.seedRoutine.Running());
    EXPECT_FALSE(player.treeRoutine.Running());
    EXPECT_FALSE(player.swapRoutine.Running());
    EXPECT_FALSE(player.transitionRoutine.Running());
    EXPECT_FALSE(run.spawner->generating());
    EXPECT_FALSE(player.tutorialHand->gameObject()->activeSelf());
    // The first run's tree and roots went with its level end.
    EXPECT_FALSE(player.treeObject);
    EXPECT_TRUE(scene.FindObjectsOfType<Tree>().empty());
    EXPECT_FALSE(player.currentRoot);

    // The dump the runner wrote after the last frame.
    auto text = Storage::ReadFile(dump);
    ASSERT_TRUE(text);
    SCOPED_TRACE(*text);
    simdjson::dom::parser parser;
    simdjson::dom::element d = parser.parse(*text);
    EXPECT_EQ(int64_t(d["frame"]), 4500);
    EXPECT_EQ(std::string(d["screen"].get_string().value()), "LevelStart");
    EXPECT_EQ(std::string(d["player"]["currentState"].get_string().value()), "NONE");
    EXPECT_EQ(std::string(d["player"]["currentTree"].get_string().value()), "oak");
    EXPECT_TRUE(d["run"]["treeLevel"].is_null());
    EXPECT_TRUE(d["run"]["health"].is_null());
    EXPECT_TRUE(d["run"]["lengthTotal"].is_null());
    EXPECT_EQ(double(d["run"]["score"]), 0.0);
    EXPECT_EQ(int64_t(d["player"]["coins"]), 0);
    // Paid: the run's score went on record, the money grew and the next level is current.
    EXPECT_GT(double(d["player"]["allTimeScore"]), 0.0);
    EXPECT_EQ(double(d["player"]["allTimeMaxScore"]), double(d["player"]["allTimeScore"]));
    EXPECT_GT(int64_t(d["player"]["money"]), 0) << double(d["player"]["allTimeScore"]);
    EXPECT_EQ(int64_t(d["level"]["currentLevel"]), 1);
    for (const char* kind : {"main", "sub", "alternative", "radicelle"})
        EXPECT_EQ(int64_t(d["run"]["roots"][kind]), 0) << kind;
    // The next run's level is built from baked slices, a recipe's worth.
    EXPECT_GE(int64_t(d["level"]["slices"]), 5);
    EXPECT_EQ(int64_t(d["log"]["errors"]), 0);
    std::filesystem::remove(dump);
    // ... and it was saved, so a game started again has the money.
    auto saved = SaveManager::ReadFromBinaryFile(GM::Save()->savefilePath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(int64_t(saved->money), int64_t(d["player"]["money"]));
    EXPECT_EQ(saved->currentLevel, 1);

    // Clearing the prepared level away as the level end does leaves nothing of a run.
    player.DestroyRunObjects();
    run.spawner->DestroyRunObjects();
    scene.Step(1.f / 90.f);
    EXPECT_TRUE(scene.FindObjectsOfType<Tree>().empty());
    EXPECT_TRUE(scene.FindObjectsOfType<RootController>().empty());
    EXPECT_TRUE(scene.FindObjectsOfType<LevelSlice>().empty());
    EXPECT_FALSE(run.gm->gameWorld->activeSelf());
    Time::SetFixedFrameTime(false);
    SaveManager::SetDataFolder("");
    std::filesystem::remove_all(saves);
}

}  // namespace
}  // namespace pk

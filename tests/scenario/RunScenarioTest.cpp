// One whole run played headless through the real runner, as a player would play it: a script
// waits for the plant control, taps it, holds and steers until the main root dies; the camera
// rises and the tree grows; behind a screen transition the scenario prepares the next run, whose
// plant control the script waits for again. The test follows the phases frame by frame, reads
// the state dump written at the end, then clears the run away and checks nothing of it is left.
#include <gtest/gtest.h>
#include <simdjson.h>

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
#include "game/run/PlantControl.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/Tree.hpp"
#include "game/scene/RunScenarioScene.hpp"
#include "game/ui/TutorialHand.hpp"
#include "platform/sdl/Display.hpp"
#include "platform/sdl/Runner.hpp"

namespace pk {
namespace {

// The run's phase as the player sees it.
std::string Phase(const PlayerManager& p, const GameObject& plant) {
    const RootController* root = p.currentRoot.get();
    if (p.treeObject)
        return p.treeRoutine.Running() ? "tree before its routine ended" : "tree grown";
    if (p.currentState == PlayerControlState::ROOT) return root ? "steering" : "ROOT without root";
    if (root) return root->dead ? "camera rising" : "root alive without control";
    // The seedling's one frame counts as prepared: the plant control is up.
    return p.seedRoutine.Running() && !plant.activeSelf() ? "throwing" : "prepared";
}

TEST(RunScenario, AScriptedRunPlantsGrowsTheRootUntilItDiesAndGrowsTheTree) {
    Time::Reset();
    Random::InitState(7);
    ResetLogCounts();
    ASSERT_TRUE(Assets::Load(PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR));
    TextResources::AddRoot(PELKIRA_GENERATED_DIR "/text");  // the baked slices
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

    platform::RunOptions o;
    o.frames = 2400;
    o.drawEveryFrame = false;
    const std::string dump =
        (std::filesystem::path(::testing::TempDir()) / "pelkira-run-scenario.json").string();
    o.dumps.push_back({0, dump});
    ASSERT_TRUE(
        ParseInputScript("10 await PlantButton 5\n"
                         "0 tap PlantButton\n"
                         // the hold begins while the seed is in the air
                         "45 down 0.5 0.85\n"
                         "300 move 0.25 0.85\n"
                         "700 move 0.75 0.85\n",
                         o.script, error))
        << error;
    std::vector<std::string> phases;
    std::vector<std::string> screens;
    bool heldWhileThrowing = false;
    int grownLevel = 0;
    bool inputOffWhileDark = false;
    o.onFrame = [&](float) {
        std::string now = Phase(player, *run.plant->gameObject());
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
                                                "tree grown", "prepared"}));
    EXPECT_EQ(screens, (std::vector<std::string>{"None", "Run", "None"}));
    EXPECT_TRUE(heldWhileThrowing);
    EXPECT_EQ(grownLevel, 3);
    EXPECT_TRUE(inputOffWhileDark);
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
    EXPECT_EQ(int64_t(d["frame"]), 2400);
    EXPECT_EQ(std::string(d["screen"].get_string().value()), "None");
    EXPECT_EQ(std::string(d["player"]["currentState"].get_string().value()), "NONE");
    EXPECT_EQ(std::string(d["player"]["currentTree"].get_string().value()), "oak");
    EXPECT_TRUE(d["run"]["treeLevel"].is_null());
    EXPECT_TRUE(d["run"]["health"].is_null());
    EXPECT_TRUE(d["run"]["lengthTotal"].is_null());
    EXPECT_EQ(double(d["run"]["score"]), 0.0);
    EXPECT_EQ(int64_t(d["player"]["coins"]), 0);
    for (const char* kind : {"main", "sub", "alternative", "radicelle"})
        EXPECT_EQ(int64_t(d["run"]["roots"][kind]), 0) << kind;
    // The next run's level is built from baked slices, a recipe's worth.
    EXPECT_GE(int64_t(d["level"]["slices"]), 5);
    EXPECT_EQ(int64_t(d["log"]["errors"]), 0);
    std::filesystem::remove(dump);

    // Clearing the prepared level away as the level end does leaves nothing of a run.
    player.DestroyRunObjects();
    run.spawner->DestroyRunObjects();
    scene.Step(1.f / 90.f);
    EXPECT_TRUE(scene.FindObjectsOfType<Tree>().empty());
    EXPECT_TRUE(scene.FindObjectsOfType<RootController>().empty());
    EXPECT_TRUE(scene.FindObjectsOfType<LevelSlice>().empty());
    EXPECT_FALSE(run.gm->gameWorld->activeSelf());
    Time::SetFixedFrameTime(false);
}

}  // namespace
}  // namespace pk

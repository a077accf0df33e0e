/*
 * Runs level generation against small slice files that the tests write themselves. SetUp points
 * the text resources at a private folder and fills a catalogue; Generate then reads the named
 * files, builds the first slice at once and one more per frame, and afterwards calls
 * startCollectibles. Tests step frames to move that routine on, then read the level's slice list,
 * the creature lists and the scene. A failure arrives through onError, and slices already built
 * are taken down again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "engine/math/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/TextResources.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/level/InsectsManager.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/LevelSliceData.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/level/Obstacle.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunBuilder.hpp"

namespace pk {
namespace {

namespace fs = std::filesystem;

// A game scene reduced to what level generation needs: the hub with a catalogue of three soils,
// a rock template and a marker without an obstacle, the player record, the creature lists, and
// slice data files in a folder of text resources of their own.
class Spawner : public ::testing::Test {
  protected:
    // Order matters: old roots are cleared before the folder is added, so names resolve only
    // there, and the managers are made and provided before the spawner is built on them. The fixed
    // seed keeps random draws repeatable.
    void SetUp() override {
        Time::Reset();
        Random::InitState(9);
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("pk_spawner_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        TextResources::ClearRoots();
        TextResources::AddRoot(dir.string());

        // Soils 0 to 4, each with its index as mineralLevel; only soil 1 is a transition. Tests
        // lean on this: a slice of soil 1 must show mineralBias 1, and soil 9 must be refused.
        for (int i = 0; i < 5; ++i) {
            SoilTypeData s;
            s.name = "soil" + std::to_string(i);
            s.mineralLevel = i;
            s.isTransition = i == 1;
            library.soilTypes.push_back(s);
        }
        sliceTemplate = {"level_slice", BuildLevelSlice};
        zoneTemplate = {"level_zone", BuildLevelZone};
        rock = {"rock", [](GameObject& o) {
                    o.AddComponent<CircleCollider>(0.1f);
                    o.AddComponent<Obstacle>()->value = Obstacle::Stone;
                }};
        // Without an Obstacle, this template has nothing that a placement's value could be written
        // to.
        marker = {"marker", [](GameObject&) {}};
        mole = {"mole", [](GameObject&) {}};
        library.levelSliceTemplate = {"level_slice", &sliceTemplate};
        library.levelZoneTemplate = {"level_zone", &zoneTemplate};
        library.levelTemplates = {{"rock", &rock}, {"marker", &marker}};

        GameObject* hub = scene.CreateObject("GM");
        gm = hub->AddComponent<GM>();
        gm->library = &library;
        player = BuildPlayerManager(*gm, *hub);
        insects = hub->AddComponent<InsectsManager>();
        gm->Provide<InsectsManager>(insects);
        level = hub->AddComponent<LevelManager>();
        gm->Provide<LevelManager>(level);
        scene.Step(0.f);  // the player record makes its fresh tables

        spawner = BuildLevelSpawner(scene, *level, library);
        worm.name = "worm";
        worm.isAnimal = true;
        worm.points = {{0.f, 0.f, 0.f}, {0.01f, 0.f, 0.f}};
        // Both variants are copied from worm, so they share its points and isAnimal, and badWorm
        // does not pick up isGrub. The names must stay distinct, as Creatures() counts by object
        // name.
        grub = worm;
        grub.name = "grub";
        grub.isGrub = true;
        badWorm = worm;
        badWorm.name = "bad_worm";
        badWorm.isHostile = true;
        spawner->wormTemplate = &worm;
        spawner->grubTemplate = &grub;
        spawner->badWormTemplate = &badWorm;
        spawner->moleTemplate = &mole;
        spawner->startCollectibles = [this] { ++collectiblesStarted; };
        spawner->onError = [this](const std::string& e) { errors.push_back(e); };
    }
    // The roots are static state that would outlast the fixture, so they are dropped before the
    // folder goes. The error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        TextResources::ClearRoots();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A slice data file of plain soil with one rock placed at the middle.
    void WriteSlice(const std::string& name, std::int32_t soilType) {
        // The rock is placed but not drawn into the map, so its centre still reads Normal, which
        // shows later that the stored map is kept. 270 x 300 cells make 2.7 x 3 units at 0.01 a
        // cell.
        LevelSliceData d;
        d.soilType = soilType;
        d.collisionMap = IntGrid(270, 300);
        d.prefabs.push_back(LevelPlacement({0.f, -1.5f, 0.f}, {0.f, 0.f, 30.f}, "rock"));
        d.zones.push_back(LevelZone({0.5f, -1.f, 0.f}, Obstacle::Water, 0.2f));
        WriteText(name, WriteLevelSliceData(d));
    }
    void WriteText(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // Generate reads it.
        std::ofstream(dir / (name + ".json")) << text;
    }
    void Frames(int n) {
        // Generation advances by step, not by elapsed time, so frames of zero length are enough.
        for (int i = 0; i < n; ++i) scene.Step(0.f);
    }
    // Generates and runs the routine to its end.
    void Build(const std::vector<std::string>& names) {
        spawner->Generate(names);
        // Three names need three frames, two for the remaining slices and one to start the
        // collectibles; adding two leaves a margin.
        Frames(static_cast<int>(names.size()) + 2);
    }
    // Creatures of each kind under each slice: kind -> per slice count.
    std::map<std::string, std::vector<int>> Creatures() {
        std::map<std::string, std::vector<int>> out;
        for (std::size_t i = 0; i < level->levelSlices.size(); ++i)
            for (RootController* r :
                 level->levelSlices[i]->gameObject()->GetComponentsInChildren<RootController>(
                     true)) {
                auto& v = out[r->gameObject()->name()];
                // Fills with zeros up to the slice count, so a kind found anywhere has one entry
                // per slice. A kind found nowhere is absent and reads as an empty list.
                v.resize(level->levelSlices.size());
                ++v[i];
            }
        return out;
    }

    fs::path dir;
    Scene scene;
    DataLibrary library;
    Template sliceTemplate, zoneTemplate, rock, marker, mole;
    RootTemplateData worm, grub, badWorm;
    GM* gm = nullptr;
    PlayerManager* player = nullptr;
    InsectsManager* insects = nullptr;
    LevelManager* level = nullptr;
    LevelSpawner* spawner = nullptr;
    int collectiblesStarted = 0;
    std::vector<std::string> errors;
};

// Slice i sits at y = -3 x i, so the rock in the middle of the second is at -3 - 1.5 = -4.5.
// startCollectibles comes one frame after the last slice.
TEST_F(Spawner, BuildsOneSlicePerFrameStackedDownThenStartsTheCollectibles) {
    for (const char* n : {"a", "b", "c"}) WriteSlice(n, 0);
    spawner->Generate({"a", "b", "c"});
    ASSERT_EQ(level->levelSlices.size(), 1u);  // the first at once
    EXPECT_EQ(collectiblesStarted, 0);
    Frames(1);
    EXPECT_EQ(level->levelSlices.size(), 2u);
    Frames(1);
    ASSERT_EQ(level->levelSlices.size(), 3u);
    EXPECT_EQ(collectiblesStarted, 0);
    Frames(1);
    EXPECT_EQ(collectiblesStarted, 1);
    EXPECT_TRUE(spawner->built());
    EXPECT_TRUE(errors.empty());
    for (std::size_t i = 0; i < 3; ++i) {
        const Vec3 at = level->levelSlices[i]->transform().position();
        EXPECT_FLOAT_EQ(at.y, -3.f * static_cast<float>(i));
        EXPECT_EQ(level->levelSlices[i]->gameObject()->parent(), spawner->gameObject());
    }
    // The stored map is the slice's map; the rock placed in it is not rasterised again.
    EXPECT_EQ(level->InObstacle({0.f, -4.5f, 0.f}), Obstacle::Normal);
    // A new generation replaces the list and starts over.
    spawner->Generate({"a"});
    EXPECT_EQ(level->levelSlices.size(), 1u);
}

// The data goes out to a file and comes back as objects. Soil 1 supplies the bias and the
// transition flag, and the single Gold cell shows that the map is the one from the file.
TEST_F(Spawner, DressesASliceFromItsData) {
    LevelSliceData d;
    d.soilType = 1;
    d.collisionMap = IntGrid(270, 300);
    d.collisionMap(135, 150) = Obstacle::Gold;
    d.zones.push_back(LevelZone({0.5f, -1.f, 0.f}, Obstacle::Poison, 0.3f));
    d.prefabs.push_back(LevelPlacement({-0.5f, -2.f, 0.f}, {0.f, 0.f, 45.f}, "rock"));
    LevelPlacement overridden({0.4f, -2.f, 0.f}, {}, "rock");
    overridden.value = Obstacle::Dirt;
    d.prefabs.push_back(overridden);
    WriteText("dressed", WriteLevelSliceData(d));
    Build({"dressed"});
    ASSERT_EQ(level->levelSlices.size(), 1u);
    LevelSlice* slice = level->levelSlices[0].get();
    ObstacleManager* om = slice->obstacleManager;
    EXPECT_EQ(om->collisionMap(135, 150), Obstacle::Gold);
    EXPECT_EQ(om->mineralBias, 1);
    EXPECT_TRUE(om->isTransition);

    std::vector<Obstacle*> obstacles;
    // Borders are obstacles too and are left out here. The rest come zones first, then placements
    // in file order, which the indexes below depend on.
    for (Obstacle* o : slice->gameObject()->GetComponentsInChildren<Obstacle>(true))
        if (!o->isBounds) obstacles.push_back(o);
    ASSERT_EQ(obstacles.size(), 3u);
    EXPECT_EQ(obstacles[0]->value, Obstacle::Poison);  // the zone sets value and size
    EXPECT_FLOAT_EQ(obstacles[0]->size, 0.3f);
    EXPECT_EQ(obstacles[1]->value, Obstacle::Stone);  // value 0 keeps the template's
    EXPECT_FLOAT_EQ(obstacles[1]->startEuler, 45.f);
    EXPECT_FLOAT_EQ(obstacles[1]->transform().localRotation, 45.f);
    EXPECT_EQ(obstacles[2]->value, Obstacle::Dirt);  // a value overrides it
    EXPECT_NEAR(obstacles[1]->transform().position().x, -0.5f, 1e-5f);
    // Each side has its border, impassable metal.
    int borders = 0;
    for (Obstacle* o : slice->gameObject()->GetComponentsInChildren<Obstacle>(true))
        if (o->isBounds && o->value == Obstacle::Metal) ++borders;
    EXPECT_EQ(borders, 2);
}

// Of four slices only index 2 gets critters. The six gathered worms are five worms and one grub.
// Two mole upgrades make six draws, three per upgrade, and a whole number from [1, 2) is 1, so
// they all name slice 1.
TEST_F(Spawner, CrittersOnlyBetweenTheSecondAndTheLastSliceAndMolesFromTheDraws) {
    for (int i = 0; i < 4; ++i) WriteSlice("s" + std::to_string(i), 4);
    player->AddUpgrade("mole");
    player->AddUpgrade("mole");  // six draws, all from [1, 2)
    player->AddUpgrade("grubs");
    Build({"s0", "s1", "s2", "s3"});
    ASSERT_EQ(level->levelSlices.size(), 4u);
    std::map<std::string, std::vector<int>> c = Creatures();
    EXPECT_EQ(c["worm"], (std::vector<int>{0, 0, 5, 0}));
    EXPECT_EQ(c["grub"], (std::vector<int>{0, 0, 1, 0}));
    EXPECT_EQ(c["bad_worm"], (std::vector<int>{0, 0, 2, 0}));  // soil 4 / 2
    EXPECT_EQ(spawner->moleSlices(), std::vector<std::int32_t>(6, 1));
    ASSERT_EQ(insects->moles.size(), 1u);  // equal draws give one mole
    EXPECT_EQ(insects->moles[0]->parent(), level->levelSlices[1]->gameObject());
    // Creatures are gathered: hostile ones into larvas, the others into worms.
    EXPECT_EQ(insects->worms.size(), 6u);
    EXPECT_EQ(insects->larvas.size(), 2u);
    for (auto& w : insects->worms) {
        ASSERT_TRUE(w);
        EXPECT_EQ(level->InObstacle(w->transform().position()), Obstacle::Normal);
    }
}

// Without the skill the count is soil / 2 rounded down, so 3 gives 1 and 1 gives 0. At skill 1 it
// is the soil number itself; the rows from skill 2 up give 0, even for soil 6.
TEST_F(Spawner, BadWormsPerSliceFollowTheCritterPopulationSkill) {
    struct Case {
        std::int32_t soil, skill, expected;
    };
    for (Case c : {Case{4, 0, 2}, Case{1, 0, 0}, Case{0, 0, 0}, Case{3, 0, 1}, Case{4, 1, 4},
                   Case{3, 1, 3}, Case{4, 2, 0}, Case{4, 3, 0}, Case{4, 5, 0}, Case{6, 4, 0}})
        EXPECT_EQ(LevelSpawner::BadWormCount(c.soil, c.skill), c.expected)
            << "soil " << c.soil << ", critterPopulation " << c.skill;
    // And in a built level: at level 1 a soil 3 slice has 3.
    for (int i = 0; i < 4; ++i) WriteSlice("t" + std::to_string(i), 3);
    player->AddUpgrade("critterPopulation");
    Build({"t0", "t1", "t2", "t3"});
    EXPECT_EQ(Creatures()["bad_worm"], (std::vector<int>{0, 0, 3, 0}));
}

TEST_F(Spawner, BadContentBuildsNoLevelAndSaysWhichFileAndWhat) {
    WriteSlice("good", 0);
    WriteText("broken", "{\"zones\": [], \"prefabs\": [");
    WriteText("noMap", "{\"zones\": [], \"prefabs\": [], \"soilType\": 0}");
    LevelSliceData far;
    far.soilType = 9;
    WriteText("farSoil", WriteLevelSliceData(far));
    LevelSliceData unknown;
    unknown.prefabs.push_back(LevelPlacement({}, {}, "boulder"));
    WriteText("unknown", WriteLevelSliceData(unknown));
    LevelSliceData valued;
    // A value set on marker has no Obstacle to go to and counts as an error in the content rather
    // than being ignored.
    LevelPlacement p({}, {}, "marker");
    p.value = Obstacle::Stone;
    valued.prefabs.push_back(p);
    WriteText("valued", WriteLevelSliceData(valued));
    struct Case {
        const char* slice;
        std::vector<const char*> says;
    };
    const Case cases[] = {
        {"missing", {"missing", "no slice data file"}},
        {"broken", {"broken.json", "not valid JSON"}},
        {"noMap", {"noMap.json", "collisionMap"}},
        {"farSoil", {"farSoil.json", "soilType", "9"}},
        {"unknown", {"unknown.json", "prefabs[0].id", "boulder"}},
        {"valued", {"valued.json", "prefabs[0].value", "marker"}},
    };
    for (const Case& c : cases) {
        errors.clear();
        collectiblesStarted = 0;
        // The bad slice stands between two good ones, so the test covers taking down what came
        // before it and not going on to what follows.
        Build({"good", c.slice, "good"});
        EXPECT_FALSE(spawner->built()) << c.slice;
        ASSERT_EQ(errors.size(), 1u) << c.slice;
        for (const char* s : c.says)
            EXPECT_NE(errors[0].find(s), std::string::npos) << errors[0] << " / " << s;
        EXPECT_EQ(spawner->error(), errors[0]);
        EXPECT_EQ(collectiblesStarted, 0) << c.slice;
        // Destruction takes effect on a step; after it the handles in the list read as empty.
        Frames(1);
        // What was built is gone again.
        for (auto& s : level->levelSlices) EXPECT_FALSE(s) << c.slice;
        EXPECT_TRUE(scene.FindObjectsOfType<LevelSlice>().empty()) << c.slice;
    }
    // A game scene's spawner shows the message on screen.
    LevelSpawner* shown = BuildLevelSpawner(scene, *level, library);
    // This spawner gets no onError from the test, so its message has to appear as text in the
    // scene.
    shown->Generate({"unknown"});
    Frames(2);
    bool onScreen = false;
    // The test for a non-empty error stops a blank text from matching a blank message.
    for (TextRenderer* t : scene.FindObjectsOfType<TextRenderer>())
        onScreen = onScreen || (!shown->error().empty() && t->text == shown->error());
    EXPECT_TRUE(onScreen);
    // No level record to build from.
    errors.clear();
    // Called without names, Generate looks to the level record, and none has been set up here.
    spawner->Generate();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no level record"), std::string::npos);
}

// The creature lists are emptied at once, while the objects are checked only after the next step.
TEST_F(Spawner, TearDownClearsTheListsAndDestroysSlicesAndMoles) {
    for (int i = 0; i < 4; ++i) WriteSlice("s" + std::to_string(i), 2);
    player->AddUpgrade("mole");
    Build({"s0", "s1", "s2", "s3"});
    ASSERT_EQ(insects->moles.size(), 1u);
    GameObject* moleObj = insects->moles[0].get();
    // Destroying the slices no longer reaches it through its parent, so it has to be destroyed in
    // its own right.
    moleObj->SetParent(nullptr);  // a woken mole leaves its slice
    spawner->DestroyRunObjects();
    EXPECT_TRUE(insects->worms.empty());
    EXPECT_TRUE(insects->larvas.empty());
    EXPECT_TRUE(insects->moles.empty());
    Frames(1);
    EXPECT_EQ(level->levelSlices.size(), 4u);  // dead entries stay until the next generation
    for (auto& s : level->levelSlices) EXPECT_FALSE(s);
    EXPECT_EQ(scene.Find("mole"), nullptr);
    // With every slice gone the level reads as nothing built: metal above, as at the start.
    EXPECT_EQ(level->InObstacle({0.f, -1.f, 0.f}), Obstacle::Metal);
}

}  // namespace
}  // namespace pk

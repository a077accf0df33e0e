#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelBuilder.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/Obstacle.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootWorld.hpp"

namespace pk {
namespace {

// A level of slices stacked under a spawner object at the origin, each 3 units tall and 2.7
// wide, every cell of each slice holding a value of its own.
class CollisionMap : public ::testing::Test {
  protected:
    void SetUp() override {
        Random::InitState(5);
        GameObject* hub = scene.CreateObject("GM");
        gm = hub->AddComponent<GM>();
        level = BuildLevelManagers(*gm, *scene.CreateObject("Level")).level;
        spawner = scene.CreateObject("Spawner");
    }

    ObstacleManager* AddSlice(std::int32_t fill) {
        GameObject* o = scene.CreateObject("Slice", spawner);
        o->transform().localPosition.y = -3.f * static_cast<float>(level->levelSlices.size());
        auto* slice = o->AddComponent<LevelSlice>();
        auto* om = o->AddComponent<ObstacleManager>();
        slice->obstacleManager = om;
        om->collisionMap = IntGrid(om->GridWidth(), om->GridHeight());
        for (std::int32_t x = 0; x < om->collisionMap.Width(); ++x)
            for (std::int32_t y = 0; y < om->collisionMap.Height(); ++y)
                om->collisionMap(x, y) = fill;
        level->levelSlices.push_back(slice);
        return om;
    }

    // An obstacle under `om`'s slice: a box of half sides `half` at a scene point.
    Obstacle* Box(ObstacleManager& om, Vec2 at, Vec2 half, std::int32_t value) {
        GameObject* o = scene.CreateObject("Box", om.gameObject());
        o->transform().SetPosition({at.x, at.y, 0.f});
        o->AddComponent<PolygonCollider>(std::vector<Vec2>{
            {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}});
        auto* ob = o->AddComponent<Obstacle>();
        ob->value = value;
        ob->size = std::max(half.x, half.y) + 0.02f;
        return ob;
    }

    Scene scene;
    GM* gm = nullptr;
    LevelManager* level = nullptr;
    GameObject* spawner = nullptr;
};

TEST_F(CollisionMap, AnswersOutsideTheGridAreFixed) {
    AddSlice(Obstacle::Stone);
    AddSlice(Obstacle::Dirt);
    struct Case {
        const char* where;
        Vec3 p;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"just above the first slice", {0.f, 0.011f, 0.f}, Obstacle::Metal},
        {"high above the level", {0.f, 40.f, 0.f}, Obstacle::Metal},
        {"inside the first slice", {0.f, -1.f, 0.f}, Obstacle::Stone},
        {"inside the second slice", {0.f, -4.f, 0.f}, Obstacle::Dirt},
        {"just below the last slice", {0.f, -6.02f, 0.f}, Obstacle::Normal},
        {"far below the level", {0.f, -60.f, 0.f}, Obstacle::Normal},
        {"left of the side bound", {-1.36f, -1.f, 0.f}, Obstacle::Metal},
        {"right of the side bound", {1.36f, -4.f, 0.f}, Obstacle::Metal},
        {"grid row 0", {0.f, -2.999f, 0.f}, Obstacle::Normal},
        {"grid row 1", {0.f, -2.99f, 0.f}, Obstacle::Stone},
        {"the first slice's top row (row = Height)", {0.f, 0.f, 0.f}, Obstacle::Normal},
        {"the seam between two slices: the lower one's top row",
         {0.f, -3.f, 0.f},
         Obstacle::Normal},
        {"just under the seam", {0.f, -3.011f, 0.f}, Obstacle::Dirt},
        {"a negative row: the second slice's bottom edge", {0.f, -6.004f, 0.f}, Obstacle::Normal},
    };
    for (const Case& c : cases) EXPECT_EQ(level->InObstacle(c.p), c.expected) << c.where;
}

TEST_F(CollisionMap, WritesLandOnlyWhereACellIsRead) {
    ObstacleManager* om = AddSlice(Obstacle::Normal);
    level->SetMapValue({0.5f, -1.f, 0.f}, Obstacle::Gold);
    EXPECT_EQ(level->InObstacle({0.5f, -1.f, 0.f}), Obstacle::Gold);
    const IntGrid before = om->collisionMap;
    // Above the level, beyond a side, in row 0 and below the level: nothing is written.
    for (Vec3 p : {Vec3{0.f, 0.5f, 0.f}, Vec3{-1.4f, -1.f, 0.f}, Vec3{0.f, -2.999f, 0.f},
                   Vec3{0.f, -3.5f, 0.f}})
        level->SetMapValue(p, Obstacle::Gold);
    EXPECT_EQ(om->collisionMap, before);
}

TEST_F(CollisionMap, GridTransformsRoundToThePixelAndHalvesToEven) {
    ObstacleManager* om = AddSlice(Obstacle::Normal);
    om->levelBounds = {-1.35f, 1.35f, -3.f, 0.f};
    using G = ObstacleManager::GridPos;
    EXPECT_EQ(om->WorldToCollisionGrid({-1.35f, -3.f, 0.f}), (G{0, 0}));
    EXPECT_EQ(om->WorldToCollisionGrid({0.f, -1.5f, 0.f}), (G{135, 150}));
    // 0.125 is a true half hundredth and goes to the even pixel (0.12); 0.135 goes to 0.14.
    EXPECT_EQ(om->WorldToCollisionGrid({0.125f, -2.875f, 0.f}), (G{147, 12}));
    EXPECT_EQ(om->WorldToCollisionGrid({0.135f, -2.865f, 0.f}), (G{149, 14}));
    // Grid to world gives the cell's centre, half a pixel up and right of the cell's point.
    const Vec3 c = om->CollisionGridToWorld(10, 20);
    EXPECT_NEAR(c.x, -1.35f + 0.105f, 1e-5f);
    EXPECT_NEAR(c.y, -3.f + 0.205f, 1e-5f);
    // A slice lower down adds only its position.
    ObstacleManager* low = AddSlice(Obstacle::Normal);
    EXPECT_NEAR(low->CollisionGridToWorld(10, 20).y, c.y - 3.f, 1e-5f);
    EXPECT_EQ(low->WorldToCollisionGrid({c.x - 0.005f, c.y - 3.005f, 0.f}), (G{10, 20}));
}

TEST_F(CollisionMap, BoundsAreTruncatedToWholeCells) {
    ObstacleManager* om = AddSlice(Obstacle::Normal);
    om->levelBounds = {0.f, 2.999f, -3.f, 0.f};
    EXPECT_EQ(om->GridWidth(), 299);
    EXPECT_EQ(om->GridHeight(), 300);
    om->levelBounds = {-1.35f, 1.35f, -3.f, 0.f};
    EXPECT_EQ(om->GridWidth(), 270);
    EXPECT_EQ(om->GenerateCollisionMap().Width(), 270);
}

TEST_F(CollisionMap, OverlapsGoToTheFirstInValueOrder) {
    struct Case {
        const char* what;
        std::int32_t first, second;  // in the order they are placed
        std::int32_t expected;
    };
    const Case cases[] = {
        {"poison over stone", Obstacle::Stone, Obstacle::Poison, Obstacle::Poison},
        {"stone over dirt", Obstacle::Dirt, Obstacle::Stone, Obstacle::Stone},
        {"oil over poison", Obstacle::Poison, Obstacle::Oil, Obstacle::Oil},
        {"stone over metal", Obstacle::Metal, Obstacle::Stone, Obstacle::Stone},
        {"dirt over air", Obstacle::Air, Obstacle::Dirt, Obstacle::Dirt},
        {"equal keys: the first found", Obstacle::Water, Obstacle::Water + 100, Obstacle::Water},
    };
    for (const Case& c : cases) {
        level->levelSlices.clear();
        ObstacleManager* om = AddSlice(Obstacle::Normal);
        Box(*om, {-0.1f, -1.5f}, {0.2f, 0.2f}, c.first);
        Obstacle* b = Box(*om, {0.1f, -1.5f}, {0.2f, 0.2f}, c.second);
        if (c.second == Obstacle::Water + 100) b->value = Obstacle::Water;
        std::vector<std::tuple<int, int, float>> progress;
        om->GenerateCollisionMap([&](int i, int n, float f) { progress.emplace_back(i, n, f); });
        EXPECT_EQ(level->InObstacle({0.f, -1.5f, 0.f}), c.expected) << c.what;
        // Each keeps its own cells outside the overlap.
        EXPECT_EQ(level->InObstacle({-0.25f, -1.5f, 0.f}) != Obstacle::Normal, true) << c.what;
        EXPECT_EQ(level->InObstacle({0.25f, -1.5f, 0.f}) != Obstacle::Normal, true) << c.what;
        EXPECT_EQ(level->InObstacle({0.f, -1.f, 0.f}), Obstacle::Normal) << c.what;
        ASSERT_EQ(progress.size(), 2u);
        EXPECT_EQ(progress[1], (std::tuple<int, int, float>{1, 2, 0.5f}));
        Destroy(om->gameObject());
    }
    // Equal keys, told apart: the obstacle found first claims the shared cells.
    level->levelSlices.clear();
    ObstacleManager* om = AddSlice(Obstacle::Normal);
    Box(*om, {-0.1f, -1.5f}, {0.2f, 0.2f}, Obstacle::Gold);
    Box(*om, {0.1f, -1.5f}, {0.2f, 0.2f}, Obstacle::Gold)->gameObject()->SetName("second");
    om->GenerateCollisionMap();
    std::vector<Obstacle*> found = om->gameObject()->GetComponentsInChildren<Obstacle>(true);
    found[1]->value = Obstacle::Water;  // relabel the second: a shared cell must stay Gold
    om->collisionMap = IntGrid(om->GridWidth(), om->GridHeight());
    found[0]->SetMapValues(true, *om);
    found[1]->SetMapValues(true, *om);
    EXPECT_EQ(level->InObstacle({0.f, -1.5f, 0.f}), Obstacle::Gold);
    EXPECT_EQ(level->InObstacle({0.25f, -1.5f, 0.f}), Obstacle::Water);
}

TEST_F(CollisionMap, ClearingASmallObstacleOpensItsWholeSquare) {
    ObstacleManager* om = AddSlice(Obstacle::Normal);
    Box(*om, {0.f, -1.5f}, {0.5f, 0.5f}, Obstacle::Dirt);
    Obstacle* pebble = Box(*om, {0.2f, -1.5f}, {0.03f, 0.03f}, Obstacle::Stone);
    pebble->size = 0.1f;  // its square reaches well past its own shape, into the dirt
    om->GenerateCollisionMap();
    EXPECT_EQ(level->InObstacle({0.2f, -1.5f, 0.f}), Obstacle::Stone);
    EXPECT_EQ(level->InObstacle({0.28f, -1.5f, 0.f}), Obstacle::Dirt);
    pebble->SetMapValues(false, *om);
    EXPECT_EQ(level->InObstacle({0.2f, -1.5f, 0.f}), Obstacle::Normal);
    EXPECT_EQ(level->InObstacle({0.28f, -1.5f, 0.f}), Obstacle::Normal);  // the hole in the dirt
    EXPECT_EQ(level->InObstacle({0.35f, -1.5f, 0.f}), Obstacle::Dirt);    // outside the square
    EXPECT_EQ(pebble->obstacleManager, om);
}

TEST_F(CollisionMap, MineralLevelCountsOneMoreInATransitionsLowerHalf) {
    ObstacleManager* plain = AddSlice(Obstacle::Normal);
    plain->mineralBias = 2;
    ObstacleManager* transition = AddSlice(Obstacle::Normal);
    transition->mineralBias = 2;
    transition->isTransition = true;
    EXPECT_EQ(level->GetMineralLevel({0.f, -2.9f, 0.f}), 2);
    EXPECT_EQ(level->GetMineralLevel({0.f, -4.4f, 0.f}), 2);  // local -1.4
    EXPECT_EQ(level->GetMineralLevel({0.f, -4.6f, 0.f}), 3);  // local -1.6
    EXPECT_EQ(level->GetMineralLevel({0.f, -30.f, 0.f}), 3);  // below the level: the last slice
    EXPECT_EQ(level->GetObstacleManager({0.f, 1.f, 0.f}), nullptr);
    EXPECT_EQ(level->GetObstacleManager({0.f, -3.f, 0.f}), transition);
    EXPECT_EQ(level->GetObstacleManager({0.f, -1.f, 0.f}), plain);
    EXPECT_EQ(level->GetObstacleManager({0.f, -30.f, 0.f}), transition);
}

TEST_F(CollisionMap, EmptySpaceIsPlainSoilEvenInAFullSlice) {
    ObstacleManager* om = AddSlice(Obstacle::Stone);
    // Only one plain cell: random tries all but surely miss it; the search finds it.
    om->collisionMap(40, 200) = Obstacle::Normal;
    const Vec2 p = om->RandomEmptySpace();
    EXPECT_EQ(level->InObstacle({p.x, p.y, 0.f}), Obstacle::Normal);
    EXPECT_EQ(om->WorldToCollisionGrid({p.x, p.y, 0.f}), (ObstacleManager::GridPos{40, 200}));
    // None at all: the slice's centre, and no hang.
    om->collisionMap(40, 200) = Obstacle::Stone;
    const Vec2 c = om->RandomEmptySpace();
    EXPECT_NEAR(c.x, 0.f, 1e-5f);
    EXPECT_NEAR(c.y, -1.5f, 1e-5f);
    // In a plain slice every draw lands inside the bounds, a margin in.
    ObstacleManager* open = AddSlice(Obstacle::Normal);
    for (int i = 0; i < 200; ++i) {
        const Vec3 local = open->RandomInsideBound(0.1f);
        EXPECT_GE(local.x, -1.35f + 0.05f - 1e-5f);
        EXPECT_LE(local.x, 1.35f - 0.05f + 1e-5f);
        EXPECT_GE(local.y, -3.f + 0.05f - 1e-5f);
        EXPECT_LE(local.y, -0.05f + 1e-5f);
    }
}

TEST_F(CollisionMap, OnlySlicesNearTheCameraRunOnceARootGrows) {
    for (int i = 0; i < 6; ++i) AddSlice(Obstacle::Normal);
    // No run yet: the first three slices.
    level->UpdateSliceActivation();
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(level->levelSlices[i]->gameObject()->activeSelf(), i < 3) << i;
    // A growing main root: the slices within 5 units of the camera's height.
    struct Run : Component, RootRun {
        RootController* root = nullptr;
        RootController* MainRoot() const override { return root; }
        PlayerController* Steering() const override { return nullptr; }
        void StopGrowth() override {}
    };
    Run& run = *scene.CreateObject("Run")->AddComponent<Run>();
    GameObject* rootObj = scene.CreateObject("Root");
    run.root = rootObj->AddComponent<RootController>();
    run.root->health = 1.f;
    gm->Provide<RootRun>(&run);
    GameObject* camObj = scene.CreateObject("Camera");
    camObj->AddComponent<Camera>();
    camObj->transform().SetPosition({0.f, -7.f, -10.f});
    level->UpdateSliceActivation();
    // Slices at 0, -3, -6, -9, -12, -15: within 5 of -7 are -3, -6, -9 and -12 is 5 away.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(level->levelSlices[i]->gameObject()->activeSelf(), i >= 1 && i <= 3) << i;
    // A spent main root: every slice.
    run.root->health = 0.f;
    level->UpdateSliceActivation();
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(level->levelSlices[i]->gameObject()->activeSelf()) << i;
    // A destroyed slice is skipped.
    Destroy(level->levelSlices[4]->gameObject());
    scene.Step(0.f);
    level->UpdateSliceActivation();
    EXPECT_FALSE(level->levelSlices[4]);
}

}  // namespace
}  // namespace pk

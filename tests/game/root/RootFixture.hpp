#pragma once

#include <gtest/gtest.h>

#include "engine/math/Random.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/ContentRoot.hpp"
#include "game/core/GM.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/level/LevelBuilder.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootTemplates.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunBuilder.hpp"

namespace pk::test {

constexpr float kDt = 1.f / 90.f;

// A hub with the player record, the steering values and an empty level, run at a fixed frame
// time with a seeded random source. The avatar stands so that the roots' frame is the scene's.
class RootFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Time::SetFixedFrameTime(true, kDt);
        Random::InitState(7);
        GameObject* hub = scene.CreateObject("GM");
        gm = hub->AddComponent<GM>();
        gm->water = Color(0.f, 0.f, 1.f);
        gm->waterClear = Color(0.5f, 0.5f, 1.f);
        gm->mycelium = Color(1.f, 0.f, 1.f);
        gm->liveRoot = Color(0.6f, 0.4f, 0.2f);
        gm->deadRoot = Color(0.2f, 0.2f, 0.2f);

        GameObject* playerObj = scene.CreateObject("Player");
        player = BuildPlayerManager(*gm, *playerObj);
        controller = playerObj->AddComponent<PlayerController>();
        player->controller = controller;
        GameObject* avatarObj = scene.CreateObject("Avatar");
        avatarObj->transform().localPosition = {0.f, -0.2f, 0.f};
        player->avatar = avatarObj->AddComponent<Marker>();
        player->rootOffset = {0.f, 0.2f};

        level = BuildLevelManagers(*gm, *scene.CreateObject("Level")).level;
        // One slice of plain soil around the roots, from above the ground line down to y = -6.
        GameObject* sliceObj = scene.CreateObject("Slice", level->gameObject());
        auto* slice = sliceObj->AddComponent<LevelSlice>();
        soil = sliceObj->AddComponent<ObstacleManager>();
        slice->obstacleManager = soil;
        soil->levelBounds = {-2.f, 2.f, -6.f, 1.f};
        soil->collisionMap = IntGrid(soil->GridWidth(), soil->GridHeight());
        level->levelSlices.push_back(slice);
        // One frame so every manager has started (a fresh town's tables are made at start).
        scene.Step(0.f);
    }
    void TearDown() override { Time::SetFixedFrameTime(false); }

    struct Marker : Component {};

    static RootTemplateData MainTemplate() {
        RootTemplateData t;
        t.name = "mainRoot";
        t.isAI = false;
        t.isPivot = true;
        t.StepLength = 1.f;
        t.baseSpeed = 1.f;
        t.maxHealth = 5.f;
        t.minSpeed = 0.2f;
        t.deceleration = 0.5f;
        t.liveColor = Color(0.6f, 0.4f, 0.2f);
        t.deadColor = Color(0.3f, 0.2f, 0.1f);
        t.widthMultiplier = 0.05f;
        t.points = {{0.f, 0.f, 0.f}, {0.f, -0.01f, 0.f}};
        return t;
    }
    static RootTemplateData SubTemplate() {
        RootTemplateData t;
        t.name = "subRoot";
        t.isAI = true;
        t.turnFactor = {0.5f, 2.f};
        t.randomness = 0.05f;
        t.StepLength = 1.f;
        t.liveColor = Color(0.7f, 0.5f, 0.3f);
        t.deadColor = Color(0.3f, 0.2f, 0.1f);
        t.points = {{0.f, 0.f, 0.f}, {0.f, -0.01f, 0.f}};
        return t;
    }
    static RootTemplateData WormTemplate() {
        RootTemplateData t;
        t.name = "worm";
        t.isAI = true;
        t.isAnimal = true;
        t.minSpeed = 1.f;
        t.baseSpeed = 1.f;
        t.points = {{0.f, 0.f, 0.f}, {0.01f, 0.f, 0.f}};
        return t;
    }

    // The main root of a run, created and initialised as the run start does.
    RootController* PlantMain(const RootTemplateData& t) {
        mainTemplate = t;
        RootController* r = InstantiateRoot(mainTemplate, player->gameObject());
        player->currentRoot = r;
        player->currentState = PlayerControlState::ROOT;
        r->InitMain();
        return r;
    }
    // A sprout of `parent`, initialised heading `dir`.
    RootController* Sprout(RootController* parent, const RootTemplateData& t, Vec2 dir) {
        RootController* r = InstantiateRoot(t, parent->gameObject());
        parent->subRoots.push_back(r);
        parent->aliveRoots.push_back(r);
        r->parent = parent;
        r->Init(dir);
        return r;
    }

    // Gives every cell of the test slice whose centre lies in [min, max] the value v.
    void Paint(Vec2 min, Vec2 max, std::int32_t v) {
        IntGrid& map = soil->collisionMap;
        for (std::int32_t x = 0; x < map.Width(); ++x)
            for (std::int32_t y = 0; y < map.Height(); ++y) {
                const Vec3 c = soil->CollisionGridToWorld(x, y);
                if (c.x >= min.x && c.x <= max.x && c.y >= min.y && c.y <= max.y) map(x, y) = v;
            }
    }
    void ClearSoil() { soil->collisionMap = IntGrid(soil->GridWidth(), soil->GridHeight()); }

    void Hold(Vec2 dir) {
        controller->Holding = true;
        controller->direction = dir.Normalized();
    }
    void Release() { controller->Holding = false; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(0.f);
    }

    Scene scene;
    GM* gm = nullptr;
    PlayerManager* player = nullptr;
    PlayerController* controller = nullptr;
    LevelManager* level = nullptr;
    ObstacleManager* soil = nullptr;
    RootTemplateData mainTemplate;
};

}  // namespace pk::test

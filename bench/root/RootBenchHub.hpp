#pragma once

// What the root benchmarks share: the hub a run's roots live in, and the authored values of a
// plain root that each benchmark then tunes.
#include "engine/math/Random.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/ContentRoot.hpp"
#include "game/core/GM.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/level/LevelBuilder.hpp"
#include "game/root/PlayerController.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunBuilder.hpp"

namespace pk::bench {

struct AvatarSpot : Component {};

struct RootBenchHub {
    PlayerManager* player = nullptr;
    PlayerController* controller = nullptr;
    CollectibleManager* field = nullptr;
};

// A started hub with the player (steering, an avatar spot) and the level's managers, on a fixed
// frame time and a seeded random source, so every run of a benchmark does the same work.
inline RootBenchHub BuildRootBenchHub(Scene& scene) {
    Time::Reset();
    Time::SetFixedFrameTime(true, 1.f / 90.f);
    Random::InitState(1);
    GM* gm = scene.CreateObject("GM")->AddComponent<GM>();
    GameObject* playerObj = scene.CreateObject("Player");
    RootBenchHub hub;
    hub.player = BuildPlayerManager(*gm, *playerObj);
    hub.controller = playerObj->AddComponent<PlayerController>();
    hub.player->controller = hub.controller;
    hub.player->avatar = scene.CreateObject("Avatar")->AddComponent<AvatarSpot>();
    hub.field = BuildLevelManagers(*gm, *scene.CreateObject("Level")).collectibles;
    scene.Step(0.f);
    return hub;
}

// A root that wiggles a little and grows at an ordinary speed.
inline RootTemplateData BenchRootTemplate(const char* name, bool ai, bool radicelle) {
    RootTemplateData t;
    t.name = name;
    t.isAI = ai;
    t.isPivot = !ai;
    t.isRadicelle = radicelle;
    t.randomness = 0.05f;
    t.wiggleFrequency = 5.f;
    t.wiggleStrength = 3.f;
    t.baseSpeed = 1.6f;
    t.minSpeed = 0.5f;
    t.deceleration = 0.5f;
    return t;
}

}  // namespace pk::bench

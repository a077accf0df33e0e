// The busy frame of a run whose roots have branched: the main root, which closes loops, with 150
// living sprouts and radicelles made by its own sprouting calls, all growing; the loop test on a
// 499-point main root every frame; 300 collectibles in play in the field's lists. Update alone
// (no drawing). And the loop test by itself, finding no loop and closing one round 300
// collectibles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/ContentRoot.hpp"
#include "game/core/GM.hpp"
#include "game/level/CollectibleData.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/level/LevelBuilder.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootTemplates.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunBuilder.hpp"

#include "RootBenchHub.hpp"

namespace pk {
namespace {

RootTemplateData Kind(const char* name, bool ai, bool radicelle) {
    RootTemplateData t = bench::BenchRootTemplate(name, ai, radicelle);
    t.circleCollect = !ai;
    t.turnFactor = {1.f, 4.f};
    t.sproutAngle = 30.f;
    t.radicelleSplitFrequency = 0.f;  // the count of sprouts stays as made
    t.points = ai ? std::vector<Vec3>{{0.f, 0.f, 0.f}}
                  : std::vector<Vec3>{{0.f, 0.f, 0.f}, {0.f, -0.02f, 0.f}};
    return t;
}

// `n` points winding downward from `from`, stored and drawn.
void Body(RootController* r, int n, Vec3 from) {
    r->Positions.clear();
    for (int i = 0; i < n; ++i)
        r->Positions.push_back(
            from + Vec3{0.05f * std::sin(static_cast<float>(i) * 0.1f), -0.01f * i, 0.f});
    r->lineR->positions = r->Positions;
    r->tipPosition = r->Positions.back();
}

// `n` points round a circle of radius 1, the last one beside the first: the loop is closed.
void Circle(RootController* r, int n) {
    r->Positions.clear();
    for (int k = 0; k < n; ++k) {
        const float a = 2.f * Mathf::PI * static_cast<float>(k) / static_cast<float>(n - 1);
        r->Positions.push_back({std::cos(a), std::sin(a), 0.f});
    }
    r->lineR->positions = r->Positions;
    r->tipPosition = r->Positions.back();
}

struct BusyRun {
    Scene scene;
    RootTemplateData mainT = Kind("main", false, false);
    RootTemplateData subT = Kind("sub", true, false);
    RootTemplateData hairT = Kind("hair", true, true);
    CollectibleManager* field = nullptr;
    std::vector<CollectibleData> records = std::vector<CollectibleData>(300);
    RootController* main = nullptr;
    std::vector<RootController*> sprouts;

    BusyRun() {
        const bench::RootBenchHub hub = bench::BuildRootBenchHub(scene);
        PlayerManager* player = hub.player;
        PlayerController* controller = hub.controller;
        GameObject* playerObj = player->gameObject();
        field = hub.field;
        player->aliveRootsThreshold = 1000;
        player->AddUpgrade("radicelle");

        // 300 collectibles in play, a 20 by 15 grid round the roots.
        for (int i = 0; i < 300; ++i) {
            field->allCurrentCollectiblesPositions.push_back(
                {-1.5f + 0.15f * static_cast<float>(i % 20),
                 -1.5f + 0.2f * static_cast<float>(i / 20), 0.f});
            // Too little water to drink: each loop finds them, none is taken, every frame alike.
            records[static_cast<std::size_t>(i)].value = 0.5f;
            field->allCurrentCollectibles.push_back(&records[static_cast<std::size_t>(i)]);
        }

        mainT.subroot = &subT;
        mainT.radicelle = &hairT;
        main = InstantiateRoot(mainT, playerObj);
        player->currentRoot = main;
        player->currentState = PlayerControlState::ROOT;
        main->InitMain();
        main->subrootTemplate = &subT;
        Body(main, 499, {0.f, 0.f, 0.f});
        // Sprouted as the game sprouts them, from points along the main root.
        for (int i = 0; i < 150; ++i) {
            main->tipPosition = main->Positions[static_cast<std::size_t>(3 * i)];
            main->velocity = Vec2{std::sin(static_cast<float>(i)), -1.f};
            if (i % 3 == 2)
                main->SplitRadicelle();
            else
                main->Split(true, 0.f);
        }
        for (auto& s : main->subRoots) sprouts.push_back(s.get());
        controller->Holding = true;
        controller->direction = Vec2{0.3f, -1.f}.Normalized();
        Refill();
    }
    // Full health and fixed bodies again, so every measured frame does the same work.
    void Refill() {
        Body(main, 499, {0.f, 0.f, 0.f});
        main->maxHealth = main->health = 1e6f;
        main->length = 5.f;
        for (std::size_t i = 0; i < sprouts.size(); ++i) {
            Body(sprouts[i], 40, main->Positions[3 * i]);
            sprouts[i]->maxHealth = sprouts[i]->health = 1e6f;
            sprouts[i]->length = 0.4f;
        }
    }
};

void BM_BusyFrame(benchmark::State& state) {
    BusyRun run;
    int frames = 0;
    for (auto _ : state) {
        run.scene.Step(0.f);
        if (++frames % 256 == 0) {
            state.PauseTiming();
            run.Refill();
            state.ResumeTiming();
        }
    }
    std::size_t living = 0, hairs = 0;
    for (RootController* s : run.sprouts) {
        if (!s->dead) ++living;
        if (s->isRadicelle) ++hairs;
    }
    state.counters["livingSprouts"] = static_cast<double>(living);
    state.counters["radicelles"] = static_cast<double>(hairs);
    state.counters["loopsClosed"] = run.main->collectedCircle > 0.f ? 1 : 0;
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

// The loop test alone on a 499-point main root: no loop (every point from 30 to 498 back read),
// then a closed one (the polygon of every fifth point and the 300 collectibles tested).
void BM_LoopTest(benchmark::State& state) {
    BusyRun run;
    // The game's log is a platform sink; here it would only measure the terminal.
    SetLogSink([](LogLevel, std::string_view) {});
    const bool closed = state.range(0) != 0;
    if (closed)
        Circle(run.main, 500);
    else
        Body(run.main, 499, {0.f, 0.f, 0.f});
    for (auto _ : state) {
        run.main->CheckIfCircleHasBeenCompleted();
        benchmark::DoNotOptimize(run.main->positions.data());
    }
    state.counters["closed"] = run.main->collectedCircle > 0.f ? 1 : 0;
    SetLogSink(nullptr);
}
BENCHMARK(BM_LoopTest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pk

// One frame of a busy run's roots: the main root and 150 sub-roots and radicelles of 500 points
// each, all growing (steps, bodies, health gauges), through the scene's update loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/math/Random.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/ContentRoot.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelBuilder.hpp"
#include "game/level/LevelManager.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootTemplates.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunBuilder.hpp"

#include "RootBenchHub.hpp"

namespace pk {
namespace {

RootTemplateData Template(const char* name, bool ai, bool radicelle) {
    RootTemplateData t = bench::BenchRootTemplate(name, ai, radicelle);
    t.turnFactor = {20.f, 60.f};
    t.points = {{0.f, 0.f, 0.f}, {0.f, -0.02f, 0.f}};
    return t;
}

// A body of `n` points winding downward, stored and drawn.
void GiveBody(RootController* r, int n, float x) {
    r->Positions.clear();
    for (int i = 0; i < n; ++i)
        r->Positions.push_back({x + 0.05f * std::sin(i * 0.1f), -0.01f * i, 0.f});
    r->lineR->positions = r->Positions;
    r->length = 0.01f * n;
}

struct BusyRun {
    Scene scene;
    RootTemplateData mainT = Template("main", false, false);
    RootTemplateData subT = Template("sub", true, false);
    RootTemplateData hairT = Template("hair", true, true);
    RootController* main = nullptr;
    std::vector<RootController*> sprouts;

    BusyRun() {
        const bench::RootBenchHub hub = bench::BuildRootBenchHub(scene);
        PlayerManager* player = hub.player;
        PlayerController* controller = hub.controller;
        GameObject* playerObj = player->gameObject();

        main = InstantiateRoot(mainT, playerObj);
        player->currentRoot = main;
        player->currentState = PlayerControlState::ROOT;
        main->InitMain();
        for (int i = 0; i < 150; ++i) {
            RootController* s = InstantiateRoot(i % 3 == 2 ? hairT : subT, main->gameObject());
            main->subRoots.push_back(s);
            s->parent = main;
            s->Init({std::sin(i * 1.f), -1.f});
            sprouts.push_back(s);
        }
        controller->Holding = true;
        controller->direction = Vec2{0.3f, -1.f}.Normalized();
        Refill();
    }
    // Back to 500 points each and full health, so every measured frame does the same work.
    void Refill() {
        GiveBody(main, 500, 0.f);
        main->maxHealth = main->health = 1e6f;
        for (std::size_t i = 0; i < sprouts.size(); ++i) {
            GiveBody(sprouts[i], 500, 0.01f * static_cast<float>(i));
            sprouts[i]->maxHealth = sprouts[i]->health = 1e6f;
        }
    }
};

std::size_t TotalPoints(const BusyRun& run) {
    std::size_t n = run.main->Positions.size();
    for (RootController* s : run.sprouts) n += s->Positions.size();
    return n;
}

void BM_RootFrame(benchmark::State& state) {
    BusyRun run;
    // Points appended per frame: the main root every frame, the sprouts every second one.
    const std::size_t before = TotalPoints(run);
    run.scene.Step(0.f);
    run.scene.Step(0.f);
    state.counters["pointsPerFrame"] = static_cast<double>(TotalPoints(run) - before) / 2.0;
    run.Refill();
    int frames = 0;
    for (auto _ : state) {
        run.scene.Step(0.f);
        if (++frames % 256 == 0) {
            state.PauseTiming();
            run.Refill();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(run.main->length);
    state.counters["roots"] = 151;
}
BENCHMARK(BM_RootFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pk

BENCHMARK_MAIN();

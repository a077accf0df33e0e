// A run at its busiest, built from the game itself: the run scenario's game scene (the in-run
// display, the level built from baked slices by the level spawner, the collectible field and its
// pool), the seed planted, then the main root and 150 living sprouts and radicelles made by the
// root code's own sprouting calls, every root 500 points long, and the pool raised to 300 shown
// collectibles (the counters say how many the scenario's level fills and how many slices). Each
// frame is the scene's step and the picture drawn at 270 x 480 on the software renderer, as the
// headless runner draws it.
//
//   scripts/bench busy     (the counters median_ms, p99_ms and budget_ratio are the figures)

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/log/Log.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/TextResources.hpp"
#include "game/core/GM.hpp"
#include "game/level/Collectible.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scene/RunScenarioScene.hpp"
#include "platform/sdl/Display.hpp"

namespace pk {
namespace {

constexpr double kBudgetMs = 1000.0 / 90.0;
constexpr int kSprouts = 150;
constexpr int kPoints = 500;
constexpr int kShown = 300;

// `n` points winding downward from `from`, stored and drawn.
void Body(RootController* r, int n, Vec3 from, float phase) {
    r->Positions.clear();
    for (int i = 0; i < n; ++i)
        r->Positions.push_back(
            from + Vec3{0.15f * std::sin(static_cast<float>(i) * 0.02f + phase), -0.01f * i, 0.f});
    r->lineR->positions = r->Positions;
    r->tipPosition = r->Positions.back();
}

struct BusyRun {
    Scene scene;
    std::unique_ptr<platform::Display> display;
    DrawList list;
    PlayerManager* player = nullptr;
    CollectibleManager* field = nullptr;
    RootController* main = nullptr;
    std::vector<RootController*> sprouts;
    double sliceBuildMs = 0.0;
    int sliceBuildFrames = 0;
    std::string error;

    void Step() { scene.Step(1.f / 90.f); }

    BusyRun() {
        SetLogSink([](LogLevel, std::string_view) {});
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        Time::Reset();
        Time::SetFixedFrameTime(true, 1.f / 90.f);
        Random::InitState(7);
        if (!Assets::Load(PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR)) {
            error = "the game's assets failed to load";
            return;
        }
        TextResources::AddRoot(PELKIRA_GENERATED_DIR "/text");
        const auto saves = std::filesystem::temp_directory_path() /
                           ("pelkira-bench-busy-" + std::to_string(::getpid()));
        std::filesystem::create_directories(saves);
        SaveManager::SetDataFolder(saves.string());
        display = platform::Display::OpenHeadless(270, 480, &error);
        if (!display) return;
        GameSceneContext ctx{scene, PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR, saves.string()};
        RunScenario run = BuildRunScenario(ctx, "oak", error);
        if (!run.gm) return;
        player = run.player;
        field = GM::Find<CollectibleManager>();
        if (!field) {
            error = "no collectible field";
            return;
        }
        field->objectNumber = std::max(field->objectNumber, kShown);
        // The level is built by the spawner, a slice a frame: timed to its end.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 600 && !(run.spawner->built() && !field->spawning); ++i) {
            Step();
            ++sliceBuildFrames;
        }
        sliceBuildMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (!run.spawner->built()) {
            error = "the level was never built";
            return;
        }
        // Planted as the plant button does; the root takes over once the seed lands.
        player->NewSeed();
        player->controller->Holding = true;
        player->controller->direction = Vec2{0.3f, -1.f}.Normalized();
        for (int i = 0; i < 900 && !player->currentRoot; ++i) Step();
        main = player->currentRoot;
        if (!main) {
            error = "the seed never became a root";
            return;
        }
        player->aliveRootsThreshold = 1000;
        player->AddUpgrade("radicelle");
        Refill();
        for (int i = 0; i < kSprouts; ++i) {
            main->tipPosition = main->Positions[static_cast<std::size_t>(3 * i)];
            main->velocity = Vec2{std::sin(static_cast<float>(i)), -1.f};
            if (i % 3 == 2)
                main->SplitRadicelle();
            else
                main->Split(true, 0.f);
        }
        for (auto& s : main->subRoots) sprouts.push_back(s.get());
        Refill();
        Step();
    }

    // Full health and fixed bodies again, so every measured frame does the same work.
    void Refill() {
        const Vec3 from =
            main->Positions.empty() ? main->transform().position() : main->Positions.front();
        Body(main, kPoints, from, 0.f);
        main->maxHealth = main->health = 1e6f;
        for (std::size_t i = 0; i < sprouts.size(); ++i) {
            Body(sprouts[i], kPoints, main->Positions[3 * i], static_cast<float>(i));
            sprouts[i]->maxHealth = sprouts[i]->health = 1e6f;
        }
        // The pool dealt round the roots.
        field->RefreshObjects(main->Positions[kPoints / 4]);
    }

    void Draw() {
        RenderScene(scene, list);
        display->Render(list);
    }

    void Report(benchmark::State& state, std::vector<double>& ms) {
        std::sort(ms.begin(), ms.end());
        auto rank = [&](double q) {
            auto k = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms.size())));
            return ms.empty() ? 0.0 : ms[std::clamp<std::size_t>(k, 1, ms.size()) - 1];
        };
        state.counters["median_ms"] = rank(0.5);
        state.counters["p99_ms"] = rank(0.99);
        state.counters["budget_ratio"] = rank(0.5) / kBudgetMs;
        std::size_t living = 0;
        for (RootController* s : sprouts) living += s->dead ? 0 : 1;
        std::size_t shown = 0;
        for (const Collectible* c : field->collectibleObjects) shown += c && c->data ? 1 : 0;
        state.counters["livingSprouts"] = static_cast<double>(living);
        state.counters["shown"] = static_cast<double>(shown);
        state.counters["triangles"] = static_cast<double>(list.indices.size() / 3);
        double slices = 0;
        if (auto* level = GM::Find<LevelManager>())
            slices = static_cast<double>(level->levelSlices.size());
        state.counters["slices"] = slices;
    }
};

BusyRun& Run() {
    static BusyRun run;
    return run;
}

template <bool draw>
void Frames(benchmark::State& state) {
    BusyRun& run = Run();
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    std::vector<double> ms;
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 128 == 0) {
            state.PauseTiming();
            run.Refill();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        run.Step();
        if (draw) run.Draw();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    if (!draw) run.Draw();  // for the triangle count
    run.Report(state, ms);
}

void BusyRunFrame(benchmark::State& state) {
    Frames<true>(state);
}
BENCHMARK(BusyRunFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BusyRunUpdate(benchmark::State& state) {
    Frames<false>(state);
}
BENCHMARK(BusyRunUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The picture alone, the frame's scene held still: the draw list built and drawn.
void BusyRunDraw(benchmark::State& state) {
    BusyRun& run = Run();
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    for (auto _ : state) run.Draw();
}
BENCHMARK(BusyRunDraw)->Unit(benchmark::kMillisecond);

// The level's build by the spawner when the run was set up: 20 baked slices or more, one a
// frame, with the collectible field seeded and its pool made.
void BusyRunSliceBuild(benchmark::State& state) {
    BusyRun& run = Run();
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    // The build is timed once, at the set-up; reported as the iteration's time.
    for (auto _ : state) state.SetIterationTime(run.sliceBuildMs / 1000.0);
    state.counters["frames"] = run.sliceBuildFrames;
    if (auto* level = GM::Find<LevelManager>())
        state.counters["slices"] = static_cast<double>(level->levelSlices.size());
}
BENCHMARK(BusyRunSliceBuild)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pk

BENCHMARK_MAIN();

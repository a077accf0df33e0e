// The collectible field of a 20-slice level: seeding it whole (the one-frame step of a run's
// start) and dealing the shown pool out again after the camera moved.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/ContentLoader.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/level/Collectible.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {
namespace {

// Both benchmarks build a Level of their own outside the timed loop, so only SeedMap or
// RefreshObjects is measured. The Level wires content, GM, player, camera and slices together,
// paints the soil through the LevelManager, and then configures the field. The refresh benchmark
// also seeds the map once and fills the pool by hand, since a refresh deals existing objects out
// over existing records.
constexpr int kSlices = 20;

// Twenty slices of 3 units under the surface, each with a water pocket, a poison pocket, a
// mineral vein and a band of hard dirt painted into its collision map, and the field configured
// from the game's content.
struct Level {
    Scene scene;
    DataLibrary lib;
    GM* gm = nullptr;
    CollectibleManager* field = nullptr;
    LevelManager* level = nullptr;

    Level() {
        std::string error;
        if (!LoadContent(PELKIRA_CONTENT_DIR, lib, error))
            std::fprintf(stderr, "%s\n", error.c_str());
        // A fixed state, so draws from the shared generator start alike for every Level built.
        Random::InitState(5);
        gm = scene.CreateObject("GM")->AddComponent<GM>();
        gm->library = &lib;
        gm->player = scene.CreateObject("Player")->AddComponent<PlayerManager>();
        GameObject* cam = scene.CreateObject("Camera");
        // Halfway down the stack, which runs from y = 0 to -60 (20 slices of 3 units).
        cam->transform().localPosition = {0.f, -30.f, -10.f};
        cam->AddComponent<Camera>();
        level = scene.CreateObject("Level")->AddComponent<LevelManager>();
        gm->Provide<LevelManager>(level);
        const CollectibleFieldData& f = lib.collectibleField;
        for (int i = 0; i < kSlices; ++i) {
            GameObject* obj = scene.CreateObject("Slice", level->gameObject());
            obj->transform().localPosition = {0.f, -3.f * static_cast<float>(i), 0.f};
            auto* slice = obj->AddComponent<LevelSlice>();
            auto* soil = obj->AddComponent<ObstacleManager>();
            slice->obstacleManager = soil;
            // The x and y of gameArea serve as the left and right edges; the vertical range is the
            // slice's own, from 3 units down up to its top.
            soil->levelBounds = {f.gameArea.x, f.gameArea.y, -3.f, 0.f};
            // Integer division: slices 0 to 3 get 0, and the last four get 4.
            soil->mineralBias = i / 4;
            soil->GenerateCollisionMap();
            level->levelSlices.push_back(slice);
        }
        // Painting waits until every slice is in the level, because SetMapValue is called on the
        // level with heights measured down the whole stack: slice 1 has top = -3, so its water is
        // centred at y = -3.8.
        for (int i = 0; i < kSlices; ++i) {
            const float top = -3.f * static_cast<float>(i);
            Paint({-0.6f, top - 0.8f}, 0.45f, Obstacle::Water);
            Paint({0.7f, top - 1.6f}, 0.3f, Obstacle::Poison);
            Paint({-0.2f, top - 2.3f}, 0.35f, Obstacle::Gold);
            // Written after the pockets, the band overlaps the top 0.1 of the poison one, which
            // reaches up to top - 1.3.
            for (float x = f.gameArea.x; x < f.gameArea.y; x += 0.01f)
                for (float y = top - 1.25f; y > top - 1.4f; y -= 0.01f)
                    level->SetMapValue({x, y, 0.f}, Obstacle::Dirt);
        }
        field = scene.CreateObject("Collectibles")->AddComponent<CollectibleManager>();
        gm->Provide<CollectibleManager>(field);
        field->Configure(f);
        scene.Step(0.f);
    }
    // Walks the square round the disc in steps of 0.01 and keeps the points within r. A step wider
    // than a map cell would leave gaps.
    void Paint(Vec2 c, float r, std::int32_t v) {
        for (float x = c.x - r; x <= c.x + r; x += 0.01f)
            for (float y = c.y - r; y <= c.y + r; y += 0.01f)
                if ((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= r * r)
                    level->SetMapValue({x, y, 0.f}, v);
    }
};

void BM_SeedTwentySliceLevel(benchmark::State& state) {
    Level l;
    // The benchmark's argument is how many times this upgrade is added: none, or three.
    for (int k = 0; k < state.range(0); ++k) l.gm->player->AddUpgrade("waterSpawn");
    l.gm->player->AddUpgrade("mineralWater");
    for (auto _ : state) {
        // A seed is drawn per iteration, so the time averages over different fields, while the
        // records counter below describes only the last one.
        l.field->SeedMap(CollectibleManager::DrawSeed());
        benchmark::DoNotOptimize(l.field->collectibleMap.Count());
    }
    state.counters["cells"] = static_cast<double>(l.field->mapSize.x * l.field->mapSize.y);
    state.counters["records"] = static_cast<double>(l.field->collectibleMap.Count());
}
BENCHMARK(BM_SeedTwentySliceLevel)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_RefreshAfterCameraMove(benchmark::State& state) {
    Level l;
    l.field->SeedMap(CollectibleManager::DrawSeed());
    for (std::int32_t i = 0; i < l.field->objectNumber; ++i) {
        GameObject* obj = Instantiate(*l.field->waterTemplate, l.field->gameObject());
        l.field->collectibleObjects.push_back(obj->GetComponent<Collectible>());
    }
    float y = -5.f;
    std::size_t shown = 0;
    for (auto _ : state) {
        y -= 0.05f;  // the camera's least move that deals the pool again
        // Back to the start after about 1000 moves, which keeps the view's centre inside the
        // 60-unit level.
        if (y < -55.f) y = -5.f;
        l.field->RefreshObjects({0.f, y, 0.f});
        shown = l.field->allCurrentCollectibles.size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["windowRecords"] = static_cast<double>(shown);
    state.counters["pool"] = static_cast<double>(l.field->objectNumber);
}
BENCHMARK(BM_RefreshAfterCameraMove)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pk

BENCHMARK_MAIN();

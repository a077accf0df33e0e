// One frame of the game scene as it looks between runs (the hub, its managers and the backdrop:
// sky, clouds, hills, ground, the soil column, the avatar), and one with the camera deep in the
// soil: the scene's update and the draw list the renderer is handed, without the SDL drawing
// (bench_render measures that).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/assets/Assets.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/FollowPlayer.hpp"
#include "game/core/GM.hpp"
#include "game/scene/GameScene.hpp"

namespace pk {
namespace {

void Frame(benchmark::State& state, float cameraY) {
    Time::Reset();
    Time::SetFixedFrameTime(true, 1.f / 90.f);
    Screen::SetSize(540, 960);
    Scene scene;
    GameSceneContext ctx{scene, PELKIRA_CONTENT_DIR, PELKIRA_GENERATED_DIR, "/tmp"};
    if (!BuildGameScene(ctx)) {
        state.SkipWithError("the game scene did not build");
        return;
    }
    if (cameraY != 0.f) GM::Cam()->follow->customCamTarget = {0.f, cameraY, 0.f};
    DrawList list;
    for (int i = 0; i < 10; ++i) scene.Step(1.f / 90.f);
    for (auto _ : state) {
        scene.Step(1.f / 90.f);
        RenderScene(scene, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(list.indices.size() / 3);
}

void BM_GameSceneAtRest(benchmark::State& state) {
    Frame(state, 0.f);
}
BENCHMARK(BM_GameSceneAtRest)->Unit(benchmark::kMicrosecond);

void BM_GameSceneInTheSoil(benchmark::State& state) {
    Frame(state, -8.f);
}
BENCHMARK(BM_GameSceneInTheSoil)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pk

BENCHMARK_MAIN();

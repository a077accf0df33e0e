// Building levels from the baked slice files: one slice read and dressed (the file read and
// parsed, the empty slice made, its obstacles and zones placed, its collision map installed), as
// the spawner does once per frame; and a whole 20-slice level built by the spawner, frame by
// frame, with its creatures, with the memory it holds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/math/Random.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/TextResources.hpp"
#include "game/core/ContentLoader.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/core/TemplateRegistry.hpp"
#include "game/level/InsectsManager.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelRecipe.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/LevelSliceData.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/level/LevelTemplates.hpp"
#include "game/level/ObstacleManager.hpp"
#include "game/level/LevelBuilder.hpp"
#include "game/run/RunBuilder.hpp"

namespace pk {
namespace {

// Two benchmarks share one content library, loaded on first use and kept until the process ends,
// so neither pays for it inside its timed loop. Both take their slice names from LevelSpawner. The
// first calls the loader and the dressing directly, one name per iteration; the second joins
// recipe expansions into a fixed list and lets the spawner work through it as the scene is
// stepped. Scene objects are torn down with the timer paused in both.
DataLibrary& Library() {
    // The static's initialiser runs once, on the first call, and the object is never deleted, so
    // references handed out stay valid until exit.
    static DataLibrary* lib = [] {
        auto* l = new DataLibrary;
        std::string error;
        if (!LoadContent(PELKIRA_CONTENT_DIR, *l, error) ||
            !RegisterLevelTemplates(PELKIRA_CONTENT_DIR, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            // Neither benchmark can run without content, so a failed load ends the process instead
            // of skipping one of them.
            std::exit(1);
        }
        AssetResolver r;
        // Templates are looked up by name, so resolving comes after RegisterLevelTemplates has
        // succeeded.
        r.tmpl = [](const std::string& n) { return TemplateRegistry::Find(n); };
        ResolveAssets(*l, r);
        TextResources::AddRoot(PELKIRA_GENERATED_DIR "/text");
        return l;
    }();
    return *lib;
}

// The resident memory of the process, in bytes.
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The first two fields count pages: total size, then resident. If the file can't be read both
    // are 0, and so is the result.
    statm >> pages >> resident;
    // Pages are taken as 4096 bytes, so 2560 resident pages give 10 MiB.
    return resident * 4096;
}

void BM_ReadAndDressOneSlice(benchmark::State& state) {
    DataLibrary& lib = Library();
    const std::vector<std::string> names = LevelSpawner::SliceNames();
    // The loop takes an index modulo names.size(), which must not be 0.
    if (names.empty()) {
        state.SkipWithError("no baked slices");
        return;
    }
    Scene scene;
    GameObject* parent = scene.CreateObject("LevelSpawner");
    std::size_t i = 0;
    for (auto _ : state) {
        // Cycles through the names, so the time is an average over different slices: three names
        // give 0, 1, 2, 0 and so on.
        const std::string& name = names[i++ % names.size()];
        LevelSliceData data;
        std::string error;
        if (!LevelSpawner::LoadSliceData(name, data, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        GameObject* obj = Instantiate(*lib.levelSliceTemplate.get(), parent);
        LevelSlice* slice = obj->GetComponent<LevelSlice>();
        if (!slice->GenerateFromData(data, lib, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(slice->obstacleManager->collisionMap.Column(0));
        // Removal is left out of the time. The scene is stepped after Destroy so that old slices
        // don't pile up under the shared parent and change later iterations.
        state.PauseTiming();
        Destroy(obj);
        scene.Step(0.f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadAndDressOneSlice)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BuildTwentySliceLevel(benchmark::State& state) {
    DataLibrary& lib = Library();
    // A deep hills level, drawn until it has at least 20 slices, cut to 20 with its aquifer.
    Random::InitState(4);
    const LevelDefinition* recipe = lib.Level("hills_hard");
    std::vector<std::string> slices;
    std::string error;
    // A null recipe skips the loop and leaves error empty, which the check below reports as "no
    // recipe"; a failed expansion breaks out with its own message.
    while (recipe && slices.size() < 20) {
        std::vector<std::string> more;
        if (!ExpandLevelRecipe(*recipe, LevelSpawner::SliceNames(), more, error)) break;
        // Each expansion's last entry is dropped so that joined expansions have no level ending in
        // the middle. With 12 names each, two rounds leave 22, which are cut to 19 before the
        // aquifer makes 20. The expansion must hold at least one name.
        more.pop_back();
        slices.insert(slices.end(), more.begin(), more.end());
    }
    if (slices.size() < 20) {
        state.SkipWithError(error.empty() ? "no recipe" : error.c_str());
        return;
    }
    slices.resize(19);
    slices.push_back("hills_aquifer_01");

    long heldBytes = 0;
    double objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Time::Reset();
        Time::SetFixedFrameTime(true, 1.f / 90.f);
        {
            // The scene lives in this inner block so that it is destroyed while the timer is still
            // paused.
            Scene scene;
            GameObject* hub = scene.CreateObject("GM");
            GM* gm = hub->AddComponent<GM>();
            gm->library = &lib;
            BuildPlayerManager(*gm, *hub);
            LevelManager* level = BuildLevelManagers(*gm, *hub).level;
            scene.Step(0.f);
            LevelSpawner* spawner = BuildLevelSpawner(scene, *level, lib);
            // An empty callback keeps the start of the collectibles out of the measured build.
            spawner->startCollectibles = [] {};
            // Sampled once the managers and spawner exist, so the growth covers the slices and not
            // the hub.
            const long before = ResidentBytes();
            state.ResumeTiming();
            // The timed part starts here: Generate takes the list, and each scene step advances
            // the build until generating() turns false.
            spawner->Generate(slices);
            while (spawner->generating()) scene.Step(0.f);
            state.PauseTiming();
            if (!spawner->built()) {
                state.SkipWithError(spawner->error().c_str());
                return;
            }
            // The first build shows what a level holds; later ones reuse the freed memory.
            if (heldBytes == 0) heldBytes = ResidentBytes() - before;
            objects = 0;
            for (auto& s : level->levelSlices)
                objects += static_cast<double>(s->gameObject()->childCount());
        }
        // Fixed frame time is global state, so it is switched off again once the scene is gone.
        Time::SetFixedFrameTime(false);
        state.ResumeTiming();
    }
    state.counters["slices"] = 20;
    state.counters["objectsPerSlice"] = objects / 20.0;
    // Computed, not measured: 20 maps of 270 x 300 cells at 4 bytes are 6,480,000 bytes, about
    // 6.18 MiB.
    state.counters["mapMiB"] = 20.0 * 270 * 300 * 4 / (1024.0 * 1024.0);
    state.counters["residentGrowthMiB"] = static_cast<double>(heldBytes) / (1024.0 * 1024.0);
}
// The iteration count is fixed at five because each one builds a whole level.
BENCHMARK(BM_BuildTwentySliceLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace pk

BENCHMARK_MAIN();

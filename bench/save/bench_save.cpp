// The save file: a world map of 60 level slots of 20 slice names each, with a full player
// record. In memory (the stream alone) and on disk (the atomic replacement, flush included).

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "game/save/SaveFormat.hpp"
#include "game/save/SaveManager.hpp"

namespace {

using namespace pk;

// Slice names drawn from a zone's files, as the world map generation draws them (names repeat
// across slots), or all different (the stream cannot share any).
SaveData BigSave(bool distinctNames) {
    SaveData d;
    d.money = 123456;
    d.stars = 90;
    d.currentLevel = 40;
    d.allTimeMaxDepth = 88.5f;
    d.allTimeMaxScore = 45000;
    d.allTimeScore = 1.5e6f;
    for (int i = 0; i < 12; ++i) d.trees->push_back("tree" + std::to_string(i % 5));
    for (int i = 0; i < 20; ++i) d.museumItems->push_back("fossil" + std::to_string(i));
    for (int i = 0; i < 40; ++i) {
        d.upgrade->push_back("skill" + std::to_string(i));
        d.upgradeValues->push_back(i % 4 + 1);
    }
    for (int i = 0; i < 8; ++i) {
        d.buildings->push_back("building" + std::to_string(i));
        d.buildingLevels->push_back(i % 3);
    }
    for (int i = 0; i < 30; ++i) d.purchases->push_back(i % 6);
    ZoneData z;
    const char* kinds[] = {"top", "mid", "hard", "trans"};
    for (int slot = 0; slot < 60; ++slot) {
        LevelData l;
        l.unlocked = slot == 0;
        l.difficulty = slot / 20;
        l.Completion = slot < 40 ? slot % 6 + 1 : 0;
        l.treeId = slot < 40 ? "tree" + std::to_string(slot % 5) : "";
        std::string zone = "zone" + std::to_string(slot / 20);
        for (int s = 0; s < 20; ++s) {
            int variant = distinctNames ? slot * 20 + s : (slot * 7 + s * 3) % 6;
            l.slices.push_back(zone + "_" + kinds[s % 4] + "_" + std::to_string(variant));
        }
        z.levelSlotDatas.push_back(std::move(l));
    }
    d.zoneData = std::move(z);
    return d;
}

void BM_WriteSave(benchmark::State& state) {
    SaveData d = BigSave(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = savefile::WriteSaveData(d);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteSave)->Arg(0)->Arg(1)->ArgName("distinct")->Unit(benchmark::kMicrosecond);

void BM_ReadSave(benchmark::State& state) {
    auto bytes = savefile::WriteSaveData(BigSave(state.range(0)));
    for (auto _ : state) {
        SaveData d;
        std::string error;
        if (!savefile::ReadSaveData(bytes, d, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(d.money);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReadSave)->Arg(0)->Arg(1)->ArgName("distinct")->Unit(benchmark::kMicrosecond);

std::string BenchFile() {
    auto dir =
        std::filesystem::temp_directory_path() / ("pelkira-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "bench.pelkira").string();
}

// What the game pays at a save moment: the stream, a temp file flushed to the disk, the backup
// link and the rename.
void BM_SaveToDisk(benchmark::State& state) {
    SaveData d = BigSave(false);
    std::string path = BenchFile();
    for (auto _ : state) {
        std::string error;
        if (!SaveManager::WriteToBinaryFile(d, path, &error)) state.SkipWithError(error.c_str());
    }
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMicrosecond);

void BM_LoadFromDisk(benchmark::State& state) {
    std::string path = BenchFile();
    SaveManager::WriteToBinaryFile(BigSave(false), path);
    for (auto _ : state) {
        auto d = SaveManager::ReadFromBinaryFile(path);
        if (!d) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(d->money);
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

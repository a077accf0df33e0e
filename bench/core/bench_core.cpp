// The game frame's costs: loading the whole catalogue at start-up, and pixel rounding, which the
// camera, screen pins and combo text call every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "game/core/ContentLoader.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/QuorMath.hpp"

namespace {

void BM_LoadContent(benchmark::State& state) {
    for (auto _ : state) {
        pk::DataLibrary lib;
        std::string error;
        bool ok = pk::LoadContent(PELKIRA_CONTENT_DIR, lib, error);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LoadContent)->Unit(benchmark::kMillisecond);

// Values spread over ten units.
void BM_RoundToPixel_Plain(benchmark::State& state) {
    float v = 0.1234f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pk::QuorMath::RoundToPixel(v));
        v += 0.0001f;
        if (v > 10.f) v = 0.1234f;
    }
}
BENCHMARK(BM_RoundToPixel_Plain);

// Halves of a hundredth, which go to the even neighbour.
void BM_RoundToPixel_Tie(benchmark::State& state) {
    const float ties[] = {0.125f, 0.375f, 0.385f, 2.675f, -0.125f, 1.005f};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pk::QuorMath::RoundToPixel(ties[i]));
        i = (i + 1) % 6;
    }
}
BENCHMARK(BM_RoundToPixel_Tie);

}  // namespace

BENCHMARK_MAIN();

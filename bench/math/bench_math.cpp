// Costs of the per-frame math: shape queries over a level's worth of obstacles, the noise that
// seeds the collectible field, curve and gradient lookups done per drawn point.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/math/Curve.hpp"
#include "engine/math/Gradient.hpp"
#include "engine/math/Noise.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/Scene.hpp"

namespace {

// A rough rock: a concave star of `points` vertices.
std::vector<pk::Vec2> Rock(int points, pk::Rng& rng) {
    std::vector<pk::Vec2> out;
    for (int i = 0; i < points; ++i) {
        // Angles rise evenly round the full circle; 16 points are 22.5 degrees apart.
        float a = 6.2831853f * i / points;
        // Even points lie 0.4 to 0.6 from the centre and odd ones 0.2 to 0.3. The ranges don't
        // meet, so an even count alternates tips and notches, and the rising angles keep the
        // outline from crossing itself.
        float r = (i % 2 ? 0.25f : 0.5f) * rng.Range(0.8f, 1.2f);
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

// `depth` parents above each shape, like level / slice / obstacle / shape.
void Populate(pk::Scene& scene, int shapes, int points, int depth = 0) {
    // A fixed seed gives the same shapes for the same arguments on every run.
    pk::Rng rng(1);
    pk::GameObject* parent = nullptr;
    for (int d = 0; d < depth; ++d) {
        parent = scene.CreateObject("frame", parent);
        // Each parent is turned a little, so a nested shape's world placement depends on the whole
        // chain: three parents add 1.5 degrees.
        parent->transform().localRotation = 0.5f;
    }
    for (int i = 0; i < shapes; ++i) {
        pk::GameObject* o = scene.CreateObject("rock", parent);
        o->transform().localPosition = {rng.Range(-5.f, 5.f), rng.Range(-50.f, 0.f), 0.f};
        o->transform().localRotation = rng.Range(0.f, 360.f);
        // Layers 0 to 3 are dealt out in turn, so each holds a quarter of the shapes when the
        // count divides by four.
        o->AddComponent<pk::PolygonCollider>(Rock(points, rng))->layer = i % 4;
    }
}

void BM_Raycast(benchmark::State& state) {
    pk::Scene scene;
    Populate(scene, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
             static_cast<int>(state.range(2)));
    // The queries have their own generator, so their sequence doesn't depend on how many numbers
    // Populate drew.
    pk::Rng rng(2);
    for (auto _ : state) {
        pk::Vec2 o{rng.Range(-5.f, 5.f), rng.Range(-50.f, 0.f)};
        // The mask has bits 0 and 2 set, which picks layers 0 and 2: half the shapes, 250 of 500.
        auto hit = pk::Physics::Raycast(scene, o, rng.onUnitCircle(), 0.05f, 0b0101u);
        benchmark::DoNotOptimize(hit);
    }
}
// shapes, points per shape, parents above each shape
BENCHMARK(BM_Raycast)
    ->Args({100, 16, 0})
    ->Args({500, 16, 0})
    ->Args({500, 64, 0})
    ->Args({500, 16, 3});

void BM_OverlapPoint(benchmark::State& state) {
    pk::Scene scene;
    Populate(scene, static_cast<int>(state.range(0)), 16);
    pk::Rng rng(3);
    for (auto _ : state) {
        // Points come from the same 10 by 50 area the shapes were scattered over.
        pk::Vec2 p{rng.Range(-5.f, 5.f), rng.Range(-50.f, 0.f)};
        benchmark::DoNotOptimize(pk::Physics::OverlapPoint(scene, p));
    }
}
BENCHMARK(BM_OverlapPoint)->Arg(100)->Arg(500);

void BM_PerlinField(benchmark::State& state) {
    // One collectible field: a 100 x 500 grid of noise samples.
    for (auto _ : state) {
        // Every sample goes into the sum handed to DoNotOptimize, so the compiler can't drop the
        // noise calls.
        float sum = 0.f;
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 500; ++y) sum += pk::Noise::Perlin(x * 0.1f, y * 0.1f);
        benchmark::DoNotOptimize(sum);
    }
    // Counts samples, 50,000 per iteration, so the report also gives a rate per sample.
    state.SetItemsProcessed(state.iterations() * 100 * 500);
}
BENCHMARK(BM_PerlinField);

void BM_CurveEvaluate(benchmark::State& state) {
    pk::AnimationCurve c;
    // Keys sit every 0.125 from 0 to 0.875, so lookups with t above 0.875 fall past the last key.
    for (int i = 0; i < 8; ++i) c.AddKey({i * 0.125f, float(i % 3), 1.f, -1.f});
    float t = 0.f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.Evaluate(t));
        // Sweeps t in steps of 0.001 and returns to 0 once it has passed 1, so the lookups visit
        // every segment.
        t = t > 1.f ? 0.f : t + 0.001f;
    }
}
BENCHMARK(BM_CurveEvaluate);

void BM_GradientBands(benchmark::State& state) {
    // Three bands of unequal width, ending at 0.6, 0.8 and 1.
    pk::Gradient g = pk::Gradient::Bands(
        {{pk::Color(1, 0, 0), 0.6f}, {pk::Color(0, 1, 0), 0.8f}, {pk::Color(0, 0, 1), 1.f}});
    float t = 0.f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.Evaluate(t));
        t = t > 1.f ? 0.f : t + 0.001f;
    }
}
BENCHMARK(BM_GradientBands);

}  // namespace

BENCHMARK_MAIN();

// The root bodies of the busy frame laid down and listed for drawing (the draw list built; the
// platform's drawing of it is measured in bench/busy): the oak's main root and 150 sprouts and
// radicelles of 500 points each, with the oak's authored widths, width profiles and colours,
// seen by a 270 x 480 camera. Each frame every root's health gauge moves, the main root grows a
// point and half the sprouts do (sprouts grow every second frame), as in a run.
//
//   BM_RootLinesGrowing   a run's frame: what changed is laid down again, the rest reused
//   BM_RootLinesStill     nothing changed since the last frame
//   BM_RootLinesAll       every piece laid down again (the width changes every frame)
//
// Counters: pieces drawn and laid down per frame, and the draw list's quads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/ContentLoader.hpp"
#include "game/core/DataLibrary.hpp"

namespace pk {
namespace {

constexpr int kSprouts = 150;
constexpr int kPoints = 500;

struct Body {
    LineRenderer* line = nullptr;
    const RootTemplateData* kind = nullptr;
    float phase = 0.f;
    Vec3 from;
    float health = 0.f;  // as a share of the gauge
    bool main = false;
};

Vec3 PointAt(const Body& b, int i) {
    return b.from +
           Vec3{0.15f * std::sin(static_cast<float>(i) * 0.02f + b.phase), -0.01f * i, 0.f};
}

struct Lines {
    Scene scene;
    DataLibrary lib;
    std::string error;
    std::vector<Body> bodies;
    DrawList list;
    int frame = 0;

    Lines() {
        if (!LoadContent(PELKIRA_CONTENT_DIR, lib, error)) return;
        const RootTemplateData* kinds[3] = {nullptr, nullptr, nullptr};
        for (const RootTemplateData& t : lib.rootTemplates) {
            if (t.name == "oak_main") kinds[0] = &t;
            if (t.name == "oak_sub") kinds[1] = &t;
            if (t.name == "oak_radicelle") kinds[2] = &t;
        }
        if (!kinds[0] || !kinds[1] || !kinds[2]) {
            error = "no oak root templates";
            return;
        }
        GameObject* camObj = scene.CreateObject("Camera");
        camObj->transform().localPosition = {0.f, -3.f, -10.f};
        camObj->AddComponent<Camera>();
        // Made as InstantiateRoot makes a root's line.
        auto make = [&](const RootTemplateData* t) {
            auto* line = scene.CreateObject(t->name)->AddComponent<LineRenderer>();
            line->widthMultiplier = t->widthMultiplier;
            if (const AnimationCurve* c = t->widthCurve.get()) line->widthCurve = *c;
            line->sortingOrder = t->sortingOrder;
            line->outline = 1.f;
            return line;
        };
        Body main{make(kinds[0]), kinds[0], 0.f, {}, 0.7f, true};
        bodies.push_back(main);
        for (int i = 0; i < kSprouts; ++i) {
            const RootTemplateData* k = kinds[i % 3 == 2 ? 2 : 1];
            bodies.push_back(Body{make(k), k, static_cast<float>(i), PointAt(main, 3 * i),
                                  0.2f + 0.005f * static_cast<float>(i), false});
        }
        for (Body& b : bodies) {
            for (int i = 0; i < kPoints; ++i) b.line->positions.push_back(PointAt(b, i));
            Gauge(b);
        }
    }

    // The health gauge as the root code keys it: the main root's live body, spent gauge and
    // water; a sprout's spent body and living tip.
    void Gauge(Body& b) {
        const Palette& p = lib.palette;
        Gradient& g = b.line->colorGradient;
        if (b.main) {
            g.SetKeys(
                {{p.liveRoot, 0.8f}, {p.deadRoot, 0.8f + 0.2f * (1.f - b.health)}, {p.water, 1.f}},
                {{1.f, 0.f}, {1.f, 1.f}});
        } else {
            g.SetKeys({{b.kind->deadColor, 1.f - 0.3f * b.health}, {b.kind->liveColor, 1.f}},
                      {{1.f, 0.f}, {1.f, 1.f}});
        }
    }

    // One frame of a run: health drains, the main root and every other sprout grow a point.
    void Grow() {
        ++frame;
        for (std::size_t k = 0; k < bodies.size(); ++k) {
            Body& b = bodies[k];
            b.health = std::max(0.05f, b.health - 0.0005f);
            if (b.health <= 0.05f) b.health = 0.9f;
            if (b.main || (k + static_cast<std::size_t>(frame)) % 2 == 0) {
                auto& pts = b.line->positions;
                pts.push_back(PointAt(b, static_cast<int>(pts.size())));
                // Kept at their length, so every frame does the same work.
                if (pts.size() > kPoints + 200) pts.resize(kPoints);
            }
            Gauge(b);
        }
    }

    void Count(benchmark::State& state) {
        double drawn = 0, redrawn = 0;
        for (const Body& b : bodies) {
            drawn += b.line->lastPieceCounts().drawn;
            redrawn += b.line->lastPieceCounts().redrawn;
        }
        state.counters["piecesDrawn"] = drawn;
        state.counters["piecesLaidDown"] = redrawn;
        state.counters["quads"] = static_cast<double>(list.indices.size() / 6);
    }
};

void BM_RootLinesGrowing(benchmark::State& state) {
    Lines lines;
    if (!lines.error.empty()) {
        state.SkipWithError(lines.error.c_str());
        return;
    }
    RenderScene(lines.scene, lines.list);
    for (auto _ : state) {
        state.PauseTiming();
        lines.Grow();
        state.ResumeTiming();
        RenderScene(lines.scene, lines.list);
    }
    lines.Count(state);
}
BENCHMARK(BM_RootLinesGrowing)->Unit(benchmark::kMicrosecond);

void BM_RootLinesStill(benchmark::State& state) {
    Lines lines;
    if (!lines.error.empty()) {
        state.SkipWithError(lines.error.c_str());
        return;
    }
    RenderScene(lines.scene, lines.list);
    for (auto _ : state) RenderScene(lines.scene, lines.list);
    lines.Count(state);
}
BENCHMARK(BM_RootLinesStill)->Unit(benchmark::kMicrosecond);

void BM_RootLinesAll(benchmark::State& state) {
    Lines lines;
    if (!lines.error.empty()) {
        state.SkipWithError(lines.error.c_str());
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        // A rim of another width changes every pixel of every root.
        const float outline = ++frame % 2 == 0 ? 1.f : 2.f;
        for (Body& b : lines.bodies) b.line->outline = outline;
        RenderScene(lines.scene, lines.list);
    }
    lines.Count(state);
}
BENCHMARK(BM_RootLinesAll)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pk

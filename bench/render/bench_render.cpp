// A busy frame drawn headless with the software renderer and read back, as screenshots and
// tests see it: 2,000 sprites (a tenth of them rotated), 50 lines of 500 points in three bands,
// and 200 characters of text with colour tags, at the portrait picture of 270 x 480 shown at
// scale 2 in a 540 x 960 window.
//
//   bench_render --benchmark_repetitions=10   (the median is the figure to quote)

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/assets/BitmapFont.hpp"
#include "engine/math/Curve.hpp"
#include "engine/math/Gradient.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "platform/sdl/Display.hpp"

namespace {

using namespace pk;

struct BusyFrame {
    Scene scene;
    std::unique_ptr<platform::Display> display;
    std::shared_ptr<Image> sheet;
    std::vector<Sprite> sprites;
    BitmapFont font;
    DrawList list;

    BusyFrame() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        std::string error;
        display = platform::Display::OpenHeadless(540, 960, &error);
        if (!display) std::fprintf(stderr, "no display: %s\n", error.c_str());
        if (!BitmapFont::LoadFile(std::string(PELKIRA_CONTENT_DIR) + "/fonts/pixel.font", font,
                                  error))
            std::fprintf(stderr, "no font: %s\n", error.c_str());
        Random::InitState(1);

        // Eight 16 x 16 sprites with some transparency, on one sheet like an atlas page.
        sheet = std::make_shared<Image>(128, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 128; ++x) {
                std::uint8_t* p = sheet->At(x, y);
                float dx = (x % 16) - 7.5f, dy = y - 7.5f;
                bool in = dx * dx + dy * dy < 56.f;
                p[0] = static_cast<std::uint8_t>(x * 2), p[1] = static_cast<std::uint8_t>(y * 16);
                p[2] = 128, p[3] = in ? 255 : 0;
            }
        sprites.resize(8);
        for (int i = 0; i < 8; ++i) {
            sprites[i].sheet = sheet;
            sprites[i].x = i * 16;
            sprites[i].width = sprites[i].height = 16;
        }

        scene.CreateObject("Camera")->AddComponent<Camera>();
        for (int i = 0; i < 2000; ++i) {
            GameObject* o = scene.CreateObject("Sprite");
            o->transform().localPosition = {Random::Range(-1.35f, 1.35f),
                                            Random::Range(-2.4f, 2.4f), Random::Range(-1.f, 1.f)};
            if (i % 10 == 0) o->transform().localRotation = Random::Range(0.f, 360.f);
            auto* r = o->AddComponent<SpriteRenderer>();
            r->sprite = &sprites[static_cast<std::size_t>(i % 8)];
            r->color = {Random::value(), Random::value(), Random::value(), 1.f};
            r->sortingOrder = i % 4;
        }
        Gradient bands = Gradient::Bands(
            {{{0.5f, 0.3f, 0.2f}, 0.3f}, {{0.8f, 0.6f, 0.4f}, 0.7f}, {{0.3f, 0.7f, 1.f}, 1.f}});
        for (int l = 0; l < 50; ++l) {
            auto* line = scene.CreateObject("Root")->AddComponent<LineRenderer>();
            line->widthMultiplier = 0.03f;
            line->widthCurve = AnimationCurve::Linear(0.f, 1.f, 1.f, 0.3f);
            line->colorGradient = bands;
            line->sortingOrder = 2;
            Vec2 p{Random::Range(-1.2f, 1.2f), 2.3f};
            float heading = -90.f;
            for (int i = 0; i < 500; ++i) {
                line->positions.push_back({p.x, p.y, 0.f});
                heading += Random::Range(-12.f, 12.f);
                float rad = heading * 3.14159265f / 180.f;
                p += Vec2{std::cos(rad), std::sin(rad)} * 0.01f;
            }
        }
        // 200 characters: ten labels of twenty.
        TextRenderer::SetDefaultFont(&font);
        for (int i = 0; i < 10; ++i) {
            GameObject* o = scene.CreateObject("Label");
            o->transform().localPosition = {0.f, 2.f - i * 0.4f, 0.f};
            auto* t = o->AddComponent<TextRenderer>();
            t->text = "Score <color=#FFD040FF>12345</color> +7%!";  // 20 characters shown
            t->sortingOrder = 5;
        }
    }
};

BusyFrame& Frame() {
    static BusyFrame f;
    return f;
}

void ReportPeakMemory(benchmark::State& state) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;  // Linux: KB
}

// The whole frame: collect and sort the renderers, build the geometry, draw it into the target
// and the window, read the window's pixels back.
void BM_FrameAndReadBack(benchmark::State& state) {
    BusyFrame& f = Frame();
    Image out;
    for (auto _ : state) {
        RenderScene(f.scene, f.list);
        f.display->Render(f.list);
        f.display->ReadPixels(out);
        benchmark::DoNotOptimize(out.pixels.data());
    }
    state.counters["triangles"] = static_cast<double>(f.list.indices.size() / 3);
    ReportPeakMemory(state);
}
BENCHMARK(BM_FrameAndReadBack)->Unit(benchmark::kMillisecond);

// The engine's half alone: renderers to triangles.
void BM_BuildDrawList(benchmark::State& state) {
    BusyFrame& f = Frame();
    for (auto _ : state) {
        RenderScene(f.scene, f.list);
        benchmark::DoNotOptimize(f.list.vertices.data());
    }
    ReportPeakMemory(state);
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMillisecond);

// SDL's half alone: the software renderer filling the target and scaling it to the window.
void BM_SoftwareDraw(benchmark::State& state) {
    BusyFrame& f = Frame();
    RenderScene(f.scene, f.list);
    for (auto _ : state) f.display->Render(f.list);
    ReportPeakMemory(state);
}
BENCHMARK(BM_SoftwareDraw)->Unit(benchmark::kMillisecond);

// The same split by kind: 0 sprites, 1 lines, 2 text (the others switched off meanwhile).
void BM_SoftwareDrawOneKind(benchmark::State& state) {
    BusyFrame& f = Frame();
    auto keep = [&](Renderer* r) {
        switch (state.range(0)) {
            case 0:
                return dynamic_cast<SpriteRenderer*>(r) != nullptr;
            case 1:
                return dynamic_cast<LineRenderer*>(r) != nullptr;
            default:
                return dynamic_cast<TextRenderer*>(r) != nullptr;
        }
    };
    std::vector<Renderer*> all = Renderer::Collect(f.scene);
    for (Renderer* r : all) r->SetEnabled(keep(r));
    RenderScene(f.scene, f.list);
    for (auto _ : state) f.display->Render(f.list);
    for (Renderer* r : all) r->SetEnabled(true);
    state.SetLabel(state.range(0) == 0 ? "sprites" : state.range(0) == 1 ? "lines" : "text");
}
BENCHMARK(BM_SoftwareDrawOneKind)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

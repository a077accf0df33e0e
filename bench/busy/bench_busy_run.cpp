// A run at its busiest, built from the game itself: the run scenario's game scene (the in-run
// display, a level of 20 baked slices built by the level spawner, the collectible field and its
// pool), the seed planted, then the main root and 150 living sprouts and radicelles made by the
// root code's own sprouting calls, every root 500 points long, and 300 collectibles shown round
// them. Each frame is the scene's step and the picture drawn at 270 x 480 on the software
// renderer, as the headless runner draws it.
//
// Nobody steers in BusyRunFrame, so the roots stand still; BusyRunGrowingFrame holds the
// pointer as a player steers, and every living root grows.
//
// Sprouts that drink stop growing, fade and go, as in play; every 32 frames (untimed) the
// bodies are laid out again, the sprouts topped up to 150 living and the field to 300 shown.
// The counters livingSprouts and shown are the fewest seen in a measured frame.
//
//   scripts/bench busy     (the counters median_ms, p99_ms and budget_ratio are the figures)
//   PELKIRA_BENCH_SHOT=/tmp/busy.png scripts/bench busy   also writes the busy picture
//   PELKIRA_BENCH_ITERATIONS=31   a fixed number of frames per benchmark (for instruction counts
//                                 under callgrind: a frame laying every body down after the
//                                 refill, then 30 like the timed ones)

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Assets.hpp"
#include "engine/assets/ImageIO.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/TextResources.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/level/Collectible.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelRecipe.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scene/RunScenarioScene.hpp"
#include "platform/sdl/Display.hpp"
#include "platform/sdl/SoftwareCanvas.hpp"

namespace pk {
namespace {

constexpr double kBudgetMs = 1000.0 / 90.0;
constexpr int kSprouts = 150;
constexpr int kPoints = 500;
constexpr int kShown = 300;
constexpr std::size_t kSlices = 20;

// `n` points winding downward from `from`, stored and drawn.
void Body(RootController* r, int n, Vec3 from, float phase) {
    r->Positions.clear();
    for (int i = 0; i < n; ++i)
        r->Positions.push_back(
            from + Vec3{0.15f * std::sin(static_cast<float>(i) * 0.02f + phase), -0.01f * i, 0.f});
    r->lineR->positions = r->Positions;
    r->tipPosition = r->Positions.back();
}

// A deep level of the hardest recipe: its slices as the recipe draws them, and (no recipe makes
// 20) the middle of further draws put in before the last, until there are 20.
std::vector<std::string> TwentySlices(std::string& error) {
    const DataLibrary* lib = GM::Library();
    if (!lib || lib->levelDefinitions.empty()) {
        error = "no level recipes";
        return {};
    }
    const LevelDefinition* deepest = &lib->levelDefinitions.front();
    for (const LevelDefinition& d : lib->levelDefinitions)
        if (d.stratas.size() > deepest->stratas.size()) deepest = &d;
    const std::vector<std::string> names = LevelSpawner::SliceNames();
    std::vector<std::string> slices;
    for (int draw = 0; draw < 20 && slices.size() < kSlices; ++draw) {
        std::vector<std::string> more;
        if (!ExpandLevelRecipe(*deepest, names, more, error)) return {};
        if (slices.empty()) {
            slices = more;
            continue;
        }
        // The first (surface) and last (aquifer) slices of a draw stay those of the first.
        for (std::size_t i = 1; i + 1 < more.size() && slices.size() < kSlices; ++i)
            slices.insert(slices.end() - 1, more[i]);
    }
    if (slices.size() < kSlices) error = "the recipe " + deepest->name + " makes too few slices";
    return slices;
}

struct BusyRun {
    Scene scene;
    std::unique_ptr<platform::Display> display;
    DrawList list;
    PlayerManager* player = nullptr;
    CollectibleManager* field = nullptr;
    RootController* main = nullptr;
    // Sprouts die in play (a sprout that drinks stops) and are destroyed after their fade.
    std::vector<Ref<RootController>> sprouts;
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
        // The seedling started the scenario's own level: a deep one is built instead.
        std::vector<std::string> slices = TwentySlices(error);
        if (slices.empty()) return;
        player->hooks.generateLevel = [spawner = run.spawner, slices] {
            spawner->Generate(slices);
        };
        run.spawner->DestroyRunObjects();
        // The level is built by the spawner, a slice a frame: timed to its end.
        const auto start = std::chrono::steady_clock::now();
        run.spawner->Generate(slices);
        for (int i = 0; i < 600 && !(run.spawner->built() && !field->spawning); ++i) {
            Step();
            ++sliceBuildFrames;
        }
        sliceBuildMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (!run.spawner->built()) {
            error = "the level was never built: " + run.spawner->error();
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
        // The camera follows the main root's tip down to where the roots are busiest.
        for (int i = 0; i < 360; ++i) {
            if (i % 32 == 0) Refill();
            Step();
        }
        Refill();
        Step();
    }

    std::size_t Living() const {
        std::size_t n = 0;
        for (const Ref<RootController>& s : sprouts) n += s && !s->dead ? 1 : 0;
        return n;
    }
    std::size_t Shown() const {
        std::size_t n = 0;
        for (const Collectible* c : field->collectibleObjects) n += c && c->data ? 1 : 0;
        return n;
    }

    // The busy state again, so every stretch of measured frames starts from the same load: full
    // health, fixed bodies, 150 living sprouts (the gone ones replaced by the root code's own
    // sprouting), 300 collectibles in the field's window round the view.
    void Refill() {
        const Vec3 from =
            main->Positions.empty() ? main->transform().position() : main->Positions.front();
        Body(main, kPoints, from, 0.f);
        main->maxHealth = main->health = 1e6f;
        sprouts.erase(std::remove_if(sprouts.begin(), sprouts.end(),
                                     [](const Ref<RootController>& s) { return !s || s->dead; }),
                      sprouts.end());
        for (int i = 0; sprouts.size() < kSprouts && i < 4 * kSprouts; ++i) {
            const std::size_t before = main->subRoots.size();
            main->tipPosition = main->Positions[static_cast<std::size_t>(3 * (i % kSprouts))];
            main->velocity = Vec2{std::sin(static_cast<float>(i)), -1.f};
            if (i % 3 == 2)
                main->SplitRadicelle();
            else
                main->Split(true, 0.f);
            for (std::size_t k = before; k < main->subRoots.size(); ++k)
                if (main->subRoots[k]) sprouts.push_back(main->subRoots[k]);
        }
        for (std::size_t i = 0; i < sprouts.size(); ++i) {
            Body(sprouts[i].get(), kPoints, main->Positions[(3 * i) % kPoints],
                 static_cast<float>(i));
            sprouts[i]->maxHealth = sprouts[i]->health = 1e6f;
        }
        FillField();
    }

    // Records written into empty cells of the shown window (droplets of every size, minerals,
    // fungus) until it holds 300, then the pool dealt round the view.
    void FillField() {
        const Vec3 view = CollectibleCameraPosition();
        const GridPos c = field->WorldToGrid(view);
        const auto w = static_cast<std::int32_t>(field->poolSize.x);
        const auto h = static_cast<std::int32_t>(field->poolSize.y);
        std::int32_t inWindow = 0;
        std::vector<GridPos> empty;
        for (std::int32_t j = 0; j < h; ++j)
            for (std::int32_t k = 0; k < w; ++k) {
                const GridPos cell{c.x - w / 2 + k, c.y - h / 2 + j};
                if (CollectibleData* d = field->GetDataAtGridPos(cell); d && !d->collecting)
                    ++inWindow;
                else if (!d && field->collectibleMap.InGrid(cell))
                    empty.push_back(cell);
            }
        for (std::size_t i = 0; inWindow < kShown && !empty.empty(); ++i) {
            // Spread through the window rather than filling its top rows.
            const std::size_t at = (i * 7919) % empty.size();
            const int kind = static_cast<int>(i % 8);
            CollectibleData d = kind < 5 ? CollectibleData(0.56f + 0.04f * static_cast<float>(kind),
                                                           CollectibleType::Water, 0)
                                : kind < 7
                                    ? CollectibleData(0.9f, CollectibleType::Mineral, 1 + kind % 2)
                                    : CollectibleData(0.9f, CollectibleType::Mycelium, 1);
            field->SetDataAtGridPos(empty[at], d);
            empty.erase(empty.begin() + static_cast<std::ptrdiff_t>(at));
            ++inWindow;
        }
        field->RefreshObjects(view);
        field->lastPos = view;
    }

    void Draw() {
        RenderScene(scene, list);
        display->Render(list);
    }

    void Report(benchmark::State& state, std::vector<double>& ms, std::size_t living,
                std::size_t shown) {
        std::sort(ms.begin(), ms.end());
        auto rank = [&](double q) {
            auto k = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms.size())));
            return ms.empty() ? 0.0 : ms[std::clamp<std::size_t>(k, 1, ms.size()) - 1];
        };
        state.counters["median_ms"] = rank(0.5);
        state.counters["p99_ms"] = rank(0.99);
        state.counters["budget_ratio"] = rank(0.5) / kBudgetMs;
        state.counters["livingSprouts"] = static_cast<double>(living);
        state.counters["shown"] = static_cast<double>(shown);
        state.counters["triangles"] = static_cast<double>(list.indices.size() / 3);
        state.counters["commands"] = static_cast<double>(list.commands.size());
        double slices = 0;
        if (auto* level = GM::Find<LevelManager>())
            slices = static_cast<double>(level->levelSlices.size());
        state.counters["slices"] = slices;
    }
};

double Median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The fixed number of frames asked for, if any (none: the benchmark's own timing decides).
int FixedFrameCount() {
    const char* n = std::getenv("PELKIRA_BENCH_ITERATIONS");
    return n ? std::max(0, std::atoi(n)) : 0;
}
void FixedFrames(benchmark::internal::Benchmark* b) {
    if (FixedFrameCount() > 0) b->Iterations(FixedFrameCount());
}
// Frames that grow: two seconds of them (the p99 wants many), unless a number is asked for.
void FixedOrTwoSeconds(benchmark::internal::Benchmark* b) {
    if (FixedFrameCount() > 0)
        b->Iterations(FixedFrameCount());
    else
        b->MinTime(2.0);
}

BusyRun& Run() {
    static BusyRun run;
    return run;
}

// The pointer pressed below and right of the picture's centre and held there, as a player
// steers: every living root grows (the main root each frame, the sprouts every second one).
struct HeldPointer {
    HeldPointer() {
        Input::BeginFrame();
        Input::PushPointer({PointerAction::Down, PointerAt()});
    }
    ~HeldPointer() {
        Input::BeginFrame();
        Input::PushPointer({PointerAction::Up, PointerAt()});
        Input::BeginFrame();
    }
    static Vec2 PointerAt() {
        return {static_cast<float>(Screen::width()) * 0.6f,
                static_cast<float>(Screen::height()) * 0.25f};
    }
};

template <bool draw, bool hold = false>
void Frames(benchmark::State& state) {
    BusyRun& run = Run();
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    std::optional<HeldPointer> held;
    if (hold) held.emplace();
    run.Refill();
    // The whole frame, and its parts: the step, the draw list, the picture drawn from it.
    std::vector<double> ms, update, list, picture;
    std::size_t living = kSprouts, shown = kShown;
    int frames = 0;
    double piecesShown = 0, piecesLaid = 0;  // the root bodies' pieces, over every frame
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    // The lines whose pieces are counted, gathered when the busy state is set again (a search of
    // the scene by kind, between frames, would sweep every component through the cache and the
    // next frame would find them warm, as a game's frame never does). A line made in between is
    // counted from the next refill.
    std::vector<Ref<LineRenderer>> lines;
    auto gatherLines = [&] {
        lines.clear();
        if (draw)
            for (LineRenderer* l : run.scene.FindObjectsOfType<LineRenderer>()) lines.push_back(l);
    };
    gatherLines();
    for (auto _ : state) {
        if (++frames % 32 == 0) {
            state.PauseTiming();
            run.Refill();
            gatherLines();
            state.ResumeTiming();
        }
        if (hold) Input::BeginFrame();  // the press stays, as the runner's frames see it
        const auto t0 = Clock::now();
        run.Step();
        const auto t1 = Clock::now();
        if (draw) RenderScene(run.scene, run.list);
        const auto t2 = Clock::now();
        if (draw) run.display->Render(run.list);
        const auto t3 = Clock::now();
        ms.push_back(since(t0, t3));
        update.push_back(since(t0, t1));
        list.push_back(since(t1, t2));
        picture.push_back(since(t2, t3));
        living = std::min(living, run.Living());
        shown = std::min(shown, run.Shown());
        for (const Ref<LineRenderer>& l : lines)
            if (l && l->isActiveAndEnabled()) {
                piecesShown += l->lastPieceCounts().drawn;
                piecesLaid += l->lastPieceCounts().redrawn;
            }
    }
    if (!draw) run.Draw();  // for the triangle count
    run.Report(state, ms, living, shown);
    if (draw) {
        state.counters["update_ms"] = Median(update);
        state.counters["list_ms"] = Median(list);
        state.counters["picture_ms"] = Median(picture);
        state.counters["pieces"] = piecesShown / std::max(1, frames);
        state.counters["piecesLaid"] = piecesLaid / std::max(1, frames);
    }
    if (const char* shot = std::getenv("PELKIRA_BENCH_SHOT"); draw && shot && *shot) {
        Image img;
        if (run.display->ReadTarget(img)) SavePng(shot, img);
    }
}

void BusyRunFrame(benchmark::State& state) {
    Frames<true>(state);
}
BENCHMARK(BusyRunFrame)->Unit(benchmark::kMillisecond)->Apply(FixedOrTwoSeconds);

void BusyRunUpdate(benchmark::State& state) {
    Frames<false>(state);
}
BENCHMARK(BusyRunUpdate)->Unit(benchmark::kMillisecond)->Apply(FixedOrTwoSeconds);

// The picture alone, the frame's scene held still: the draw list built and drawn.
void BusyRunDraw(benchmark::State& state) {
    BusyRun& run = Run();
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    for (auto _ : state) run.Draw();
}
BENCHMARK(BusyRunDraw)->Unit(benchmark::kMillisecond)->Apply(FixedFrames);

// The held-still picture painted on one core and on two, frame by frame in turn, so that the
// two medians are taken under the same load (a shared machine's speed swings from one second
// to the next).
void BusyRunPictureOnOneCoreAndTwo(benchmark::State& state) {
    BusyRun& run = Run();
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    RenderScene(run.scene, run.list);
    platform::SoftwareCanvas one, two;
    one.SetThreads(1);
    two.SetThreads(2);
    std::vector<double> times[2];
    for (auto _ : state)
        for (int k = 0; k < 2; ++k) {
            const auto t0 = std::chrono::steady_clock::now();
            (k == 0 ? one : two).Draw(run.list);
            times[k].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
        }
    state.counters["one_core_ms"] = Median(times[0]);
    state.counters["two_cores_ms"] = Median(times[1]);
    state.counters["threads"] = two.threads();
}
BENCHMARK(BusyRunPictureOnOneCoreAndTwo)->Unit(benchmark::kMillisecond)->Apply(FixedFrames);

// Only the draw list of the held-still frame: the renderers' part of the picture.
void BusyRunDrawList(benchmark::State& state) {
    BusyRun& run = Run();
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    for (auto _ : state) RenderScene(run.scene, run.list);
    state.counters["triangles"] = static_cast<double>(run.list.indices.size() / 3);
}
BENCHMARK(BusyRunDrawList)->Unit(benchmark::kMillisecond)->Apply(FixedFrames);

// The same picture with the root bodies left out (the lines of every root, living, dead or a
// creature, hidden for the draw): what the rest of the frame costs, the draw list (list_ms) and
// the picture drawn from it (picture_ms) apart.
void BusyRunDrawWithoutRoots(benchmark::State& state) {
    BusyRun& run = Run();
    if (!run.error.empty()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    std::vector<LineRenderer*> hidden;
    for (LineRenderer* l : run.scene.FindObjectsOfType<LineRenderer>())
        if (l->enabled() && l->gameObject()->GetComponent<RootController>()) {
            l->SetEnabled(false);
            hidden.push_back(l);
        }
    std::vector<double> list, picture;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        RenderScene(run.scene, run.list);
        const auto t1 = std::chrono::steady_clock::now();
        run.display->Render(run.list);
        const auto t2 = std::chrono::steady_clock::now();
        list.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        picture.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    for (LineRenderer* l : hidden) l->SetEnabled(true);
    state.counters["renderers"] =
        static_cast<double>(run.scene.FindObjectsOfType<Renderer>().size());
    state.counters["drawn"] = static_cast<double>(Renderer::Collect(run.scene).size());
    state.counters["list_ms"] = Median(list);
    state.counters["picture_ms"] = Median(picture);
    state.counters["triangles"] = static_cast<double>(run.list.indices.size() / 3);
}
BENCHMARK(BusyRunDrawWithoutRoots)->Unit(benchmark::kMillisecond)->Apply(FixedFrames);

// The busy frame with the player steering: the pointer held, so every living root grows and
// the view follows the main root's tip down; the tips' pieces are laid down again as they grow.
void BusyRunGrowingFrame(benchmark::State& state) {
    Frames<true, true>(state);
}
BENCHMARK(BusyRunGrowingFrame)->Unit(benchmark::kMillisecond)->Apply(FixedOrTwoSeconds);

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

// The mixer's cost per 512-frame buffer (10.7 ms of sound at 48 kHz), as the sound card asks for
// it, and the start-up cost of making the game's sounds.
//
// "budget" is the share of the buffer's own duration spent mixing it: the audio thread must stay
// well under 1 to never drop out, and every share it takes is taken from the game's frames.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioRing.hpp"
#include "engine/audio/MusicScore.hpp"
#include "engine/audio/MusicSynth.hpp"

namespace {

constexpr double kBufferSeconds =
    double(pk::AudioMixer::kBufferFrames) / pk::AudioMixer::kSampleRate;

std::shared_ptr<pk::AudioClip> Noise(int channels, float seconds) {
    std::vector<float> s(std::size_t(seconds * 48000) * std::size_t(channels));
    std::uint32_t x = 1;
    for (float& v : s) {
        x = x * 1664525u + 1013904223u;
        v = float(x >> 8) / float(1u << 24) * 0.2f - 0.1f;
    }
    return std::make_shared<pk::AudioClip>("noise", channels, std::move(s));
}

// `voices` looping voices at pitches between 0.6 and 1.9, alternating mono and stereo clips, in
// both groups, every one sending to the room at `send`.
void MixVoices(benchmark::State& state) {
    const int voices = int(state.range(0));
    const float send = float(state.range(1)) / 100.f;
    pk::AudioMixer mixer;
    mixer.SetMaxVoices(voices);
    auto mono = Noise(1, 2.f), stereo = Noise(2, 2.f);
    for (int i = 0; i < voices; ++i) {
        pk::VoiceParams p;
        p.pitch = 0.6f + 1.3f * float(i) / float(std::max(1, voices - 1));
        p.volume = 0.5f;
        p.loop = true;
        p.reverbSend = send;
        p.group = mixer.FindGroup(i % 2 ? "SFX" : "Music");
        mixer.Play(i % 2 ? mono.get() : stereo.get(), p);
    }
    std::vector<float> out(2 * pk::AudioMixer::kBufferFrames);
    double spent = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        mixer.Render(out.data(), pk::AudioMixer::kBufferFrames);
        benchmark::DoNotOptimize(out.data());
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Percent of the 10.7 ms that one buffer lasts.
    state.counters["budget_pct"] = 100.0 * spent / (double(state.iterations()) * kBufferSeconds);
}
BENCHMARK(MixVoices)->Args({32, 50})->Args({32, 0})->Args({8, 50})->Args({0, 0});

// What start-up waits for: the effects made and every score parsed (the rendering that follows
// runs on workers and is not counted here).
void Load(benchmark::State& state) {
    for (auto _ : state) {
        pk::Audio::Load(PELKIRA_CONTENT_DIR);
        state.PauseTiming();
        pk::Audio::Unload();
        state.ResumeTiming();
    }
}
BENCHMARK(Load)->Unit(benchmark::kMillisecond);

// Load, then wait until the first loop (`above`, which the game starts with) can play
// (first_loop_ms), and until every loop can and every jingle is baked (the time reported).
void LoadAndRenderAll(benchmark::State& state) {
    double first = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        pk::Audio::Load(PELKIRA_CONTENT_DIR);
        const pk::AudioClip* above = pk::Audio::Clip("above");
        while (above && !above->ready())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        first += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        pk::Audio::WaitForMusic();
        state.PauseTiming();
        pk::Audio::Unload();
        state.ResumeTiming();
    }
    state.counters["first_loop_ms"] = 1000.0 * first / double(state.iterations());
}
BENCHMARK(LoadAndRenderAll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

pk::MusicScore LoadScore(const char* name, benchmark::State& state) {
    std::string path = std::string(PELKIRA_CONTENT_DIR) + "/music/" + name + ".music";
    FILE* f = std::fopen(path.c_str(), "rb");
    std::string text;
    if (f) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
        std::fclose(f);
    }
    pk::MusicScore score;
    std::string error;
    if (!pk::ParseMusicScore(text, score, error)) state.SkipWithError(error.c_str());
    return score;
}

const char* kLoops[] = {"above", "underground", "shop"};

// Heap in use: small blocks and the large ones malloc maps on their own.
double Heap() {
    struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// One music loop rendered whole into float from its score (what tests and tools use).
void RenderLoop(benchmark::State& state) {
    const char* name = kLoops[state.range(0)];
    pk::MusicScore score = LoadScore(name, state);
    for (auto _ : state) benchmark::DoNotOptimize(pk::RenderMusic(score).data());
    state.SetLabel(name);
    state.counters["x_realtime"] =
        benchmark::Counter(double(state.iterations()) * score.length, benchmark::Counter::kIsRate);
}
BENCHMARK(RenderLoop)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// One loop baked into its 16-bit clip in slices of 2048 frames, as the worker (or the frame loop
// of the browser build) does: the cost of a second of music (ms_per_s, x_realtime), the most heap
// the bake holds beside its clip while it works (held_MB, sampled after every slice) and the clip
// (clip_MB).
void MusicBakeLoop(benchmark::State& state) {
    const char* name = kLoops[state.range(0)];
    auto score = std::make_shared<pk::MusicScore>(LoadScore(name, state));
    double held = 0.0, clipBytes = 0.0, seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto clip =
            pk::AudioClip::Reserve(name, 2, pk::MusicFrames(*score), pk::SampleFormat::Int16);
        clipBytes = double(clip->frames()) * 4.0;
        const double before = Heap();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        pk::MusicBake bake(score, clip);
        while (!bake.Step(2048)) {
            state.PauseTiming();
            held = std::max(held, Heap() - before);
            state.ResumeTiming();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetLabel(name);
    const double music = double(state.iterations()) * score->length;
    state.counters["ms_per_s"] = 1000.0 * seconds / music;
    state.counters["x_realtime"] = music / seconds;
    state.counters["held_MB"] = held / 1e6;
    state.counters["clip_MB"] = clipBytes / 1e6;
}
BENCHMARK(MusicBakeLoop)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// One loop streamed as the game plays it: its preparation (the level measured, the lead-in) and
// then 20 s of it made into its ring as the mixer takes it, in slices of 2048 frames. Reports the
// preparation (prepare_ms), what a second of streamed music costs (ms_per_s, x_realtime: one
// audible loop; a muted one costs nothing), and the heap the stream holds while it plays
// (held_MB: ring, notes sounding, echo, room) and at most while it prepares (prepare_MB).
void MusicStreamLoop(benchmark::State& state) {
    const char* name = kLoops[state.range(0)];
    auto score = std::make_shared<pk::MusicScore>(LoadScore(name, state));
    double prepareSeconds = 0.0, playSeconds = 0.0, held = 0.0, preparing = 0.0;
    constexpr int kPlayFrames = 20 * 48000;
    for (auto _ : state) {
        const double before = Heap();
        auto t0 = std::chrono::steady_clock::now();
        pk::MusicStream stream(score, std::make_shared<pk::AudioRing>(32768));
        while (!stream.Prepare(2048)) {
            state.PauseTiming();
            preparing = std::max(preparing, Heap() - before);
            state.ResumeTiming();
        }
        auto t1 = std::chrono::steady_clock::now();
        pk::AudioRing& ring = *stream.ring();
        for (int made = 0; made < kPlayFrames;) {
            ring.Consume(ring.writePosition());  // the mixer took all there was
            made += stream.Fill(2048);
        }
        auto t2 = std::chrono::steady_clock::now();
        held = Heap() - before;
        prepareSeconds += std::chrono::duration<double>(t1 - t0).count();
        playSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.SetLabel(name);
    const double n = double(state.iterations());
    const double music = n * kPlayFrames / 48000.0;
    state.counters["prepare_ms"] = 1000.0 * prepareSeconds / n;
    state.counters["ms_per_s"] = 1000.0 * playSeconds / music;
    state.counters["x_realtime"] = music / playSeconds;
    state.counters["held_MB"] = held / 1e6;
    state.counters["prepare_MB"] = preparing / 1e6;
}
BENCHMARK(MusicStreamLoop)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

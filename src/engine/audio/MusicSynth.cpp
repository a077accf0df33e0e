#include "engine/audio/MusicSynth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/audio/Reverb.hpp"

namespace pk {

namespace {

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;
// A loop is rendered this far past its end, and the overhang folded back onto its start.
constexpr double kTailSeconds = 6.0;
// A tune that does not loop is rendered this far past its last release, then trimmed where
// it falls silent.
constexpr double kJingleTailSeconds = 2.0;

struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed) : s(seed * 2654435761u + 1u) {
        if (s == 0) s = 1;  // the one state xorshift never leaves
    }
    float Unit() {  // [0, 1)
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s >> 8) / float(1u << 24);
    }
    float Signed() { return Unit() * 2.f - 1.f; }
};

// Band-limited step correction for the saw and square: removes most of the aliasing a naive
// wave has at the treble notes.
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Topology-preserving two-pole low-pass; stable under the fast cutoff sweeps of the filter
// envelope.
struct LowPass {
    float ic1 = 0.f, ic2 = 0.f;
    float a1 = 1.f, a2 = 0.f, a3 = 0.f;
    void SetCutoff(float cutoff, float resonance) {
        float g = float(std::tan(3.14159265 * std::min(cutoff, float(kRate * 0.45)) / kRate));
        float k = 2.f - 2.f * resonance;
        a1 = 1.f / (1.f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float Process(float x) {
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.f * v1 - ic1;
        ic2 = 2.f * v2 - ic2;
        return v2;
    }
};

float Envelope(const MusicInstrument& in, double t, double held) {
    auto ads = [&](double u) -> double {
        if (u < in.attack) return u / in.attack;
        u -= in.attack;
        if (u < in.decay) return 1.0 - (1.0 - in.sustain) * (u / in.decay);
        return in.sustain;
    };
    if (t < held) return float(ads(t));
    double level = ads(held);
    double r = (t - held) / in.release;
    return r >= 1.0 ? 0.f : float(level * (1.0 - r) * (1.0 - r));
}

void Pan(float pan, float& l, float& r) {
    double a = (double(pan) + 1.0) * 0.25 * 3.14159265358979;
    l = float(std::cos(a));  // equal power: -3 dB each side at the centre
    r = float(std::sin(a));
}

// sin(2 pi x) from a table with linear interpolation: error under 1e-6, several times quicker
// than the library's sine, which would otherwise be a third of a minute's rendering.
class SineTable {
  public:
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            table_[std::size_t(i)] = float(std::sin(kTwoPi * i / kSize));
    }
    float operator()(double x) const {
        x -= std::floor(x);
        double pos = x * kSize;
        int i = int(pos);
        float frac = float(pos - i);
        return table_[std::size_t(i)] +
               (table_[std::size_t(i) + 1] - table_[std::size_t(i)]) * frac;
    }

  private:
    static constexpr int kSize = 4096;
    std::array<float, kSize + 1> table_;
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// One control block of a voice's raw wave.
template <MusicInstrument::Wave W>
void Oscillate(float* out, int len, double& phase, double& modPhase, double dt,
               const MusicInstrument& in, double idx, Rng& rng) {
    using Wave = MusicInstrument::Wave;
    const SineTable& sine = Sine();
    const double duty = std::clamp(double(in.duty), 0.05, 0.95);
    for (int j = 0; j < len; ++j) {
        double s;
        if constexpr (W == Wave::Sine) {
            s = sine(phase);
        } else if constexpr (W == Wave::Triangle) {
            s = 1.0 - 4.0 * std::fabs(phase - 0.5);
        } else if constexpr (W == Wave::Saw) {
            s = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        } else if constexpr (W == Wave::Square) {
            s = phase < duty ? 1.0 : -1.0;
            s += PolyBlep(phase, dt);
            double shifted = phase + 1.0 - duty;
            s -= PolyBlep(shifted >= 1.0 ? shifted - 1.0 : shifted, dt);
        } else if constexpr (W == Wave::Fm) {
            s = sine(phase + idx / kTwoPi * sine(modPhase));
            modPhase += dt * in.ratio;
            if (modPhase >= 1.0) modPhase -= std::floor(modPhase);
        } else {
            s = rng.Signed();
        }
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        out[j] = float(s);
    }
}

// What a drum kind is made of: a falling sine body, a noise burst, or both.
struct DrumShape {
    double length = 0.3, body = 0.0, bodyDecay = 0.1, noiseDecay = 0.0, noiseMix = 0.0, hp = 0.0,
           attack = 0.001, drop = 0.0;
};

DrumShape ShapeOf(const MusicInstrument& in) {
    using W = MusicInstrument::Wave;
    DrumShape d;
    d.drop = in.pitchDrop;
    switch (in.wave) {
        case W::Kick:
            d.length = 0.45, d.body = 52, d.bodyDecay = 0.22, d.drop = d.drop ? d.drop : 2.0;
            break;
        case W::Tom:
            d.length = 0.7, d.body = 95, d.bodyDecay = 0.35, d.drop = d.drop ? d.drop : 0.5;
            break;
        case W::Snare:
            d.length = 0.3, d.body = 185, d.bodyDecay = 0.06, d.noiseDecay = 0.12, d.noiseMix = 0.8,
            d.hp = 0.25;
            break;
        case W::Hat:
            d.length = 0.08, d.noiseDecay = 0.025, d.noiseMix = 1.0, d.hp = 0.85;
            break;
        case W::OpenHat:
            d.length = 0.4, d.noiseDecay = 0.15, d.noiseMix = 1.0, d.hp = 0.85;
            break;
        case W::Shaker:
            d.length = 0.15, d.noiseDecay = 0.04, d.noiseMix = 1.0, d.hp = 0.7, d.attack = 0.012;
            break;
        case W::Rim:
            d.length = 0.06, d.body = 820, d.bodyDecay = 0.012, d.noiseDecay = 0.008,
            d.noiseMix = 0.4, d.hp = 0.5;
            break;
        default:
            break;
    }
    d.body *= in.tone;
    return d;
}

// Envelope, filter, vibrato and modulation depth move at a control rate; the audio between two
// control points is interpolated. It keeps a minute of music a fraction of a second.
constexpr int kControl = 16;

// The buses of one block of the render: the dry stereo mix and the mono sends to the echo and
// the room.
struct Buses {
    float* dry;
    float* room;
    float* echo;
};

// A note that sounds in the block being rendered, with its synthesis state carried from one
// block to the next. Every note draws its random numbers (its touch of velocity, unison phases,
// noise) from its own generator, seeded by its place in the score, so it sounds the same however
// the render is cut into blocks.
struct Sounding {
    struct Voice {
        double freq = 0.0, phase = 0.0, modPhase = 0.0;
        float pl = 1.f, pr = 1.f;
        LowPass lp;
        Rng rng{0};
    };
    const MusicInstrument* in = nullptr;
    MusicNote note;
    std::int64_t start = 0;  // first frame, counted from the start of the render
    std::int64_t count = 0;  // frames it sounds
    std::int64_t done = 0;   // frames of it already added to the buses
    bool drum = false;
    // A pitched note is made a control block at a time; what of it has not been added yet waits
    // in `ahead` (dry left, dry right, room, echo per frame) for the next block of the render.
    std::vector<Voice> voices;
    float vAmp = 0.f, envNow = 0.f;
    bool filtered = false;
    std::array<float, 4 * kControl> ahead{};
    int aheadLen = 0, aheadAt = 0;
    // A drum's state.
    DrumShape shape;
    float amp = 0.f, pl = 1.f, pr = 1.f;
    double phase = 0.0;
    float prevNoise = 0.f, hpState = 0.f;
    LowPass lp;
    Rng rng{0};
};

// The note at `index` of the score, starting at frame `start` of the render, cut off where the
// render ends.
Sounding StartNote(const MusicScore& score, std::size_t index, std::int64_t start,
                   std::int64_t totalFrames) {
    const MusicNote& n = score.notes[index];
    const MusicInstrument& in = score.instruments[std::size_t(n.instrument)];
    Sounding s;
    s.in = &in;
    s.note = n;
    Rng rng(score.seed ^ (std::uint32_t(index) * 0x9E3779B9u + 0x7F4A7C15u));
    s.note.velocity *= 1.f + 0.08f * rng.Signed();  // a touch of life in the dynamics
    s.start = start;
    s.drum = in.wave >= MusicInstrument::Wave::Kick;
    const float amp = std::pow(10.f, in.gainDb / 20.f) * s.note.velocity;
    if (s.drum) {
        s.shape = ShapeOf(in);
        s.count =
            std::min<std::int64_t>(std::int64_t(s.shape.length * kRate), totalFrames - s.start);
        s.amp = amp;
        Pan(in.pan, s.pl, s.pr);
        s.lp.SetCutoff(in.cutoff, in.resonance);
        s.rng = rng;
        return s;
    }
    s.count = std::min<std::int64_t>(std::int64_t((n.duration + in.release) * kRate),
                                     totalFrames - s.start);
    const double base = 440.0 * std::pow(2.0, (n.midi - 69.0) / 12.0);
    const int voices = std::max(1, in.voices);
    s.filtered = in.cutoff < 18000.f || in.filterEnv != 0.f;
    s.vAmp = amp / std::sqrt(float(voices));
    s.envNow = Envelope(in, 0.0, n.duration);
    s.voices.resize(std::size_t(voices));
    for (int v = 0; v < voices; ++v) {
        Sounding::Voice& vc = s.voices[std::size_t(v)];
        vc.rng = Rng(std::uint32_t(rng.Unit() * 16777216.f) + std::uint32_t(v));
        double spread = voices > 1 ? double(v) / (voices - 1) * 2.0 - 1.0 : 0.0;
        vc.freq = base * std::pow(2.0, spread * in.detune / 1200.0);
        Pan(std::clamp(in.pan + float(spread) * 0.5f, -1.f, 1.f), vc.pl, vc.pr);
        vc.phase = voices > 1 ? vc.rng.Unit() : 0.0;
    }
    return s;
}

// The next control block of a pitched note, every voice summed, into `ahead`.
void NextControlBlock(Sounding& s) {
    using W = MusicInstrument::Wave;
    const MusicInstrument& in = *s.in;
    const std::int64_t at = s.done;  // blocks are made in order, each after the last is added
    const int len = int(std::min<std::int64_t>(kControl, s.count - at));
    const double t = double(at) / kRate;
    const float envNext = Envelope(in, double(at + len) / kRate, s.note.duration);
    const bool vibrato = in.vibrato > 0.f && t > 0.25;
    const double bend =
        vibrato ? std::pow(2.0, in.vibrato / 1200.0 * std::sin(kTwoPi * in.vibratoRate * t) *
                                    std::min(1.0, (t - 0.25) * 2.0))
                : 1.0;
    const double idx = in.wave == W::Fm ? in.index * std::exp(-t / in.indexDecay) : 0.0;
    const float cutoff = in.cutoff * std::pow(2.f, in.filterEnv * s.envNow);
    const float dEnv = (envNext - s.envNow) / float(len);
    float* acc = s.ahead.data();
    std::fill(acc, acc + 4 * len, 0.f);
    float wave[kControl];
    for (Sounding::Voice& v : s.voices) {
        const double f = vibrato ? v.freq * bend : v.freq;
        const double dt = f / kRate;
        switch (in.wave) {
            case W::Sine:
                Oscillate<W::Sine>(wave, len, v.phase, v.modPhase, dt, in, idx, v.rng);
                break;
            case W::Triangle:
                Oscillate<W::Triangle>(wave, len, v.phase, v.modPhase, dt, in, idx, v.rng);
                break;
            case W::Saw:
                Oscillate<W::Saw>(wave, len, v.phase, v.modPhase, dt, in, idx, v.rng);
                break;
            case W::Square:
                Oscillate<W::Square>(wave, len, v.phase, v.modPhase, dt, in, idx, v.rng);
                break;
            case W::Fm:
                Oscillate<W::Fm>(wave, len, v.phase, v.modPhase, dt, in, idx, v.rng);
                break;
            default:
                Oscillate<W::Noise>(wave, len, v.phase, v.modPhase, dt, in, idx, v.rng);
                break;
        }
        if (s.filtered) {
            v.lp.SetCutoff(cutoff, in.resonance);
            for (int j = 0; j < len; ++j) wave[j] = v.lp.Process(wave[j]);
        }
        for (int j = 0; j < len; ++j) {
            float x = wave[j] * (s.envNow + dEnv * float(j)) * s.vAmp;
            acc[4 * j] += x * v.pl;
            acc[4 * j + 1] += x * v.pr;
            acc[4 * j + 2] += x * in.reverb;
            acc[4 * j + 3] += x * in.echo;
        }
    }
    s.envNow = envNext;
    s.aheadLen = len;
    s.aheadAt = 0;
}

// Adds what of a pitched note falls in the block [w0, w0 + n).
void AddPitched(Sounding& s, Buses& b, std::int64_t w0, int n) {
    while (s.done < s.count && s.start + s.done < w0 + n) {
        if (s.aheadAt == s.aheadLen) NextControlBlock(s);
        const std::int64_t at = s.start + s.done;
        const int k = int(std::min<std::int64_t>(s.aheadLen - s.aheadAt, w0 + n - at));
        const float* a = s.ahead.data() + 4 * s.aheadAt;
        const std::size_t o = std::size_t(at - w0);
        float* dry = b.dry + 2 * o;
        float* room = b.room + o;
        float* echo = b.echo + o;
        for (int j = 0; j < k; ++j) {
            dry[2 * j] += a[4 * j];
            dry[2 * j + 1] += a[4 * j + 1];
            room[j] += a[4 * j + 2];
            echo[j] += a[4 * j + 3];
        }
        s.aheadAt += k;
        s.done += k;
    }
}

// Drums are short synthesised hits: a falling sine for kick and tom, filtered noise for the
// snare, hats and shaker, and a click for the rim. Adds what falls in the block [w0, w0 + n).
void AddDrum(Sounding& s, Buses& b, std::int64_t w0, int n) {
    const DrumShape& d = s.shape;
    const MusicInstrument& in = *s.in;
    const std::int64_t end = std::min(s.count, w0 + n - s.start);
    for (std::int64_t i = s.done; i < end; ++i) {
        double t = double(i) / kRate;
        double a = std::min(1.0, t / d.attack);
        double fade = 1.0 - double(i) / double(s.count);  // reach zero by the end
        double v = 0.0;
        if (d.body > 0.0) {
            double f = d.body * std::pow(2.0, d.drop * std::exp(-t / 0.03));
            s.phase += f / kRate;
            v += std::sin(kTwoPi * s.phase) * std::exp(-t / d.bodyDecay) * (1.0 - d.noiseMix * 0.5);
        }
        if (d.noiseMix > 0.0) {
            float w = s.rng.Signed();
            // a one-pole high-pass: the larger hp, the thinner the noise
            s.hpState = float(d.hp) * (s.hpState + w - s.prevNoise);
            s.prevNoise = w;
            float noise = d.hp > 0.0 ? s.hpState : w;
            v += noise * d.noiseMix * std::exp(-t / d.noiseDecay);
        }
        float x = float(v * a * fade);
        if (in.cutoff < 18000.f) x = s.lp.Process(x);
        x *= s.amp;
        std::size_t k = std::size_t(s.start + i - w0);
        b.dry[2 * k] += x * s.pl;
        b.dry[2 * k + 1] += x * s.pr;
        b.room[k] += x * in.reverb;
        b.echo[k] += x * in.echo;
    }
    s.done = std::max(s.done, end);
}

// The render's blocks are at most this long: the buses stay small enough for the cache.
constexpr int kRenderBlock = 1024;

// The gain that brings a render to the score's level: its RMS to `levelDb`, its peak at most
// -3 dBFS. Silence is left as it is.
float LevelGain(const MusicScore& score, double sumSq, std::int64_t samples, float peak) {
    double rms = samples > 0 ? std::sqrt(sumSq / double(samples)) : 0.0;
    if (!(rms > 0.0)) return 1.f;
    float g = float(std::pow(10.0, score.levelDb / 20.0) / rms);
    return std::min(g, 0.7079f / std::max(peak, 1e-9f));  // peak at most -3 dBFS
}

void Measure(const float* v, std::size_t n, double& sumSq, float& peak) {
    for (std::size_t i = 0; i < n; ++i) {
        sumSq += double(v[i]) * v[i];
        peak = std::max(peak, std::fabs(v[i]));
    }
}

// A jingle ends where its tail falls under -60 dB, faded to silence.
void TrimJingle(std::vector<float>& dry) {
    std::size_t end = dry.size() / 2;
    while (end > 0 && std::fabs(dry[2 * end - 1]) < 1e-3f && std::fabs(dry[2 * end - 2]) < 1e-3f)
        --end;
    end = std::min(dry.size() / 2, end + std::size_t(0.05 * kRate));
    dry.resize(end * 2);
    const std::size_t fade = std::min<std::size_t>(end, std::size_t(0.05 * kRate));
    for (std::size_t i = 0; i < fade; ++i) {
        float g = float(i) / float(fade);
        dry[2 * (end - 1 - i)] *= g;
        dry[2 * (end - 1 - i) + 1] *= g;
    }
}

std::int64_t TailFrames(const MusicScore& score) {
    return score.loop ? std::int64_t(kTailSeconds * kRate) : 0;
}
}  // namespace

std::int64_t MusicFrames(const MusicScore& score) {
    if (score.loop) return std::int64_t(score.length * kRate);
    double end = score.length;
    for (auto& n : score.notes)
        end = std::max(end, n.start + n.duration +
                                double(score.instruments[std::size_t(n.instrument)].release));
    return std::int64_t((end + kJingleTailSeconds) * kRate);
}

struct MusicRenderer::Impl {
    const MusicScore& score;
    std::int64_t total = 0, position = 0;
    std::vector<std::size_t> order;  // the notes by their first frame
    std::size_t next = 0;            // the next of them to start
    // Played endlessly, the form repeats every `period` frames; `round` is the repeat the next
    // note belongs to. Notes that would have begun before the render did are left out.
    bool endless = false;
    std::int64_t period = 0, round = 0, begin = 0;
    std::vector<Sounding> sounding;
    std::vector<float> dry, room, echo;
    // The ping-pong echo: two delay lines, the right one darkened a little on each repeat.
    std::vector<float> echoL, echoR;
    std::size_t echoAt = 0;
    float echoTone = 0.f;
    Reverb reverb{int(kRate)};

    Impl(const MusicScore& s, std::int64_t from) : score(s) {
        endless = from != kNotEndless;
        period = MusicFrames(s);
        total = endless ? std::numeric_limits<std::int64_t>::max() : period + TailFrames(s);
        if (endless) {
            begin = position = from;
            // The repeat that holds the first frame (floor division: `from` may be negative).
            round = period > 0 ? (from >= 0 ? from / period : -((-from + period - 1) / period)) : 0;
        }
        order.resize(s.notes.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        auto first = [&](std::size_t i) { return std::int64_t(s.notes[i].start * kRate); };
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return first(a) < first(b); });
        dry.resize(2 * kRenderBlock);
        room.resize(kRenderBlock);
        echo.resize(kRenderBlock);
        const auto delay = std::size_t(s.echoBeats * 60.0 / s.tempo * kRate);
        if (delay > 0 && s.echoWet > 0.f) {
            echoL.assign(delay, 0.f);
            echoR.assign(delay, 0.f);
        }
        reverb.SetRoom(s.roomSize, s.roomDamping, s.roomWet);
    }

    void Block(float* out, int n) {
        std::fill(dry.begin(), dry.begin() + 2 * n, 0.f);
        std::fill(room.begin(), room.begin() + n, 0.f);
        std::fill(echo.begin(), echo.begin() + n, 0.f);
        const std::int64_t w0 = position;
        for (;; ++next) {
            if (next == order.size()) {
                if (!endless || period <= 0 || order.empty()) break;
                next = 0;
                ++round;
            }
            const std::size_t i = order[next];
            const std::int64_t start =
                std::int64_t(score.notes[i].start * kRate) + (endless ? round * period : 0);
            if (start >= w0 + n) break;
            if (start < begin) continue;
            Sounding s =
                StartNote(score, i, start, endless ? start + (std::int64_t(1) << 40) : total);
            if (s.count > 0) sounding.push_back(std::move(s));
        }
        Buses b{dry.data(), room.data(), echo.data()};
        for (Sounding& s : sounding) {
            if (s.drum)
                AddDrum(s, b, w0, n);
            else
                AddPitched(s, b, w0, n);
        }
        std::erase_if(sounding, [](const Sounding& s) { return s.done >= s.count; });
        if (!echoL.empty()) {
            const float fb = score.echoFeedback, wet = score.echoWet;
            for (int i = 0; i < n; ++i) {
                float l = echoL[echoAt], r = echoR[echoAt];
                echoTone += 0.35f * (r - echoTone);
                echoL[echoAt] = echo[std::size_t(i)] + echoTone * fb;
                echoR[echoAt] = l * fb;
                if (++echoAt == echoL.size()) echoAt = 0;
                dry[2 * std::size_t(i)] += l * wet;
                dry[2 * std::size_t(i) + 1] += r * wet;
                room[std::size_t(i)] += (l + r) * wet * 0.3f;
            }
        }
        reverb.Process(room.data(), dry.data(), n);
        std::copy_n(dry.data(), 2 * n, out);
        position += n;
    }
};

MusicRenderer::MusicRenderer(const MusicScore& score, std::int64_t endlessFrom)
    : impl_(std::make_unique<Impl>(score, endlessFrom)) {}
MusicRenderer::~MusicRenderer() = default;

std::int64_t MusicRenderer::totalFrames() const {
    return impl_->total;
}

std::int64_t MusicRenderer::position() const {
    return impl_->position;
}

int MusicRenderer::Render(float* out, int frames) {
    Impl& r = *impl_;
    int done = 0;
    while (done < frames && (r.endless || r.position < r.total)) {
        const std::int64_t left = r.endless ? kRenderBlock : r.total - r.position;
        const int n = int(std::min<std::int64_t>({kRenderBlock, frames - done, left}));
        r.Block(out + 2 * done, n);
        done += n;
    }
    return done;
}

std::vector<float> RenderMusic(const MusicScore& score, const std::atomic<bool>* cancel) {
    MusicRenderer renderer(score);
    const std::int64_t frames = MusicFrames(score), full = renderer.totalFrames();
    std::vector<float> dry(std::size_t(full) * 2, 0.f);
    for (std::int64_t at = 0; at < full;) {
        if (cancel && cancel->load(std::memory_order_relaxed)) break;
        at += renderer.Render(dry.data() + 2 * at, int(std::min<std::int64_t>(4096, full - at)));
    }
    if (score.loop) {
        const std::size_t f = std::size_t(frames);
        for (std::size_t i = 0; i + f < std::size_t(full) && i < f; ++i) {
            dry[2 * i] += dry[2 * (f + i)];
            dry[2 * i + 1] += dry[2 * (f + i) + 1];
        }
    }
    dry.resize(std::size_t(frames) * 2);
    if (!score.loop) TrimJingle(dry);
    double sumSq = 0.0;
    float peak = 0.f;
    Measure(dry.data(), dry.size(), sumSq, peak);
    const float g = LevelGain(score, sumSq, std::int64_t(dry.size()), peak);
    if (g != 1.f)
        for (float& v : dry) v *= g;
    return dry;
}

std::shared_ptr<AudioClip> RenderMusicClip(const std::string& name, const MusicScore& score) {
    return std::make_shared<AudioClip>(name, 2, RenderMusic(score));
}

MusicBake::MusicBake(std::shared_ptr<const MusicScore> score, std::shared_ptr<AudioClip> clip)
    : score_(std::move(score)), clip_(std::move(clip)), renderer_(*score_) {
    frames_ = clip_ ? clip_->frames() : MusicFrames(*score_);
    if (score_->loop) {
        // The first frames stay in float until the tail has been folded onto them; the rest is
        // stored block by block as it is rendered.
        const std::int64_t tail = renderer_.totalFrames() - MusicFrames(*score_);
        const std::int64_t b = AudioClip::kScaleBlockFrames;
        head_ = std::min(frames_, (tail + b - 1) / b * b);
        keep_.assign(std::size_t(head_) * 2, 0.f);
        block_.assign(std::size_t(b) * 2, 0.f);
    } else {
        keep_.assign(std::size_t(renderer_.totalFrames()) * 2, 0.f);
    }
}

MusicBake::~MusicBake() = default;

bool MusicBake::Step(int frames) {
    const std::int64_t total = renderer_.totalFrames();
    while (frames > 0 && !done_) {
        const std::int64_t at = renderer_.position();
        if (at >= total) {
            Finish();
            break;
        }
        if (!score_->loop || at < head_) {  // kept whole until the end
            const std::int64_t end = score_->loop ? head_ : total;
            frames -= renderer_.Render(keep_.data() + 2 * at,
                                       int(std::min<std::int64_t>(frames, end - at)));
        } else if (at < frames_) {  // the middle of a loop, one block of the clip at a time
            const std::int64_t b = AudioClip::kScaleBlockFrames;
            const std::int64_t blockStart = at / b * b;
            const std::int64_t blockEnd = std::min(frames_, blockStart + b);
            frames -= renderer_.Render(block_.data() + 2 * (at - blockStart),
                                       int(std::min<std::int64_t>(frames, blockEnd - at)));
            if (renderer_.position() == blockEnd) {
                const std::size_t n = std::size_t(blockEnd - blockStart) * 2;
                Measure(block_.data(), n, sumSq_, peak_);
                if (clip_) clip_->Write(block_.data(), blockEnd - blockStart, blockStart);
            }
        } else {  // the tail past a loop's end, folded back onto its start
            const int n = renderer_.Render(
                block_.data(),
                int(std::min<std::int64_t>({frames, total - at, AudioClip::kScaleBlockFrames})));
            const std::int64_t from = at - frames_;
            const std::int64_t fold = std::clamp<std::int64_t>(head_ - from, 0, n);
            for (std::int64_t i = 0; i < 2 * fold; ++i)
                keep_[std::size_t(2 * from + i)] += block_[std::size_t(i)];
            frames -= n;
        }
    }
    if (!done_ && renderer_.position() >= total) Finish();
    return done_;
}

void MusicBake::Finish() {
    if (score_->loop) {
        Measure(keep_.data(), keep_.size(), sumSq_, peak_);
        gain_ = LevelGain(*score_, sumSq_, frames_ * 2, peak_);
        if (clip_) {
            clip_->Write(keep_.data(), head_, 0);
            clip_->Scale(gain_);
        }
    } else {
        keep_.resize(std::size_t(frames_) * 2);
        TrimJingle(keep_);
        Measure(keep_.data(), keep_.size(), sumSq_, peak_);
        gain_ = LevelGain(*score_, sumSq_, std::int64_t(keep_.size()), peak_);
        for (float& v : keep_) v *= gain_;
        // A jingle trimmed shorter than its clip ends in silence.
        keep_.resize(std::size_t(frames_) * 2, 0.f);
        if (clip_) clip_->Write(keep_.data(), frames_, 0);
    }
    std::vector<float>().swap(keep_);
    std::vector<float>().swap(block_);
    if (clip_) clip_->MarkReady(frames_);
    done_ = true;
}

MusicStream::MusicStream(std::shared_ptr<const MusicScore> score, std::shared_ptr<AudioRing> ring)
    : score_(std::move(score)), ring_(std::move(ring)) {
    if (score_->levelGainDb) {
        gain_ = std::pow(10.f, *score_->levelGainDb / 20.f);
        LeadIn();
    } else {
        measure_ = std::make_unique<MusicBake>(score_, nullptr);
    }
}

void MusicStream::LeadIn() {
    renderer_ = std::make_unique<MusicRenderer>(*score_, -std::int64_t(kLeadInSeconds * kRate));
    scratch_.resize(2 * kRenderBlock);
}

MusicStream::~MusicStream() = default;

bool MusicStream::Prepare(int frames) {
    if (prepared_) return true;
    if (measure_) {
        if (!measure_->Step(frames)) return false;
        gain_ = measure_->gain();
        measure_.reset();
        LeadIn();
        return false;
    }
    // The lead-in: what of the repeat before the first still sounds into it, and the echo and the
    // room it leaves, as a stored loop has them folded onto its start.
    while (frames > 0 && renderer_->position() < 0) {
        const int n = int(
            std::min<std::int64_t>({frames, -renderer_->position(), std::int64_t(kRenderBlock)}));
        renderer_->Render(scratch_.data(), n);
        frames -= n;
    }
    if (renderer_->position() < 0) return false;
    std::vector<float>().swap(scratch_);
    prepared_ = true;
    Fill(ring_->capacity());
    ring_->MarkReady();
    return true;
}

int MusicStream::Fill(int frames) {
    if (!prepared_) return 0;
    int done = 0;
    while (done < frames) {
        int run = 0;
        float* out = ring_->WritePointer(run);
        run = std::min(run, frames - done);
        if (run <= 0) break;
        run = renderer_->Render(out, run);
        for (int i = 0; i < 2 * run; ++i) out[i] *= gain_;
        ring_->Commit(run);
        done += run;
    }
    return done;
}

}  // namespace pk

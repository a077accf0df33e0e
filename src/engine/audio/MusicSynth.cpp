#include "engine/audio/MusicSynth.hpp"

#include <algorithm>
#include <array>
#include <cmath>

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
    explicit Rng(std::uint32_t seed) : s(seed * 2654435761u + 1u) {}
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

struct Buses {
    std::vector<float>& dry;  // stereo
    std::vector<float>& room;
    std::vector<float>& echo;
};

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

void RenderPitched(const MusicInstrument& in, const MusicNote& n, Rng& rng, Buses& b) {
    using W = MusicInstrument::Wave;
    const std::int64_t start = std::int64_t(n.start * kRate);
    const double total = n.duration + in.release;
    const std::int64_t count =
        std::min<std::int64_t>(std::int64_t(total * kRate), std::int64_t(b.room.size()) - start);
    if (count <= 0) return;
    const float amp = std::pow(10.f, in.gainDb / 20.f) * n.velocity;
    const double base = 440.0 * std::pow(2.0, (n.midi - 69.0) / 12.0);
    const int voices = in.voices;
    const bool filtered = in.cutoff < 18000.f || in.filterEnv != 0.f;
    // Envelope, filter, vibrato and modulation depth move at a control rate; the audio between
    // two control points is interpolated. It keeps a minute of music a fraction of a second.
    constexpr int kBlock = 16;
    float wave[kBlock];
    for (int v = 0; v < voices; ++v) {
        double spread = voices > 1 ? double(v) / (voices - 1) * 2.0 - 1.0 : 0.0;
        double freq = base * std::pow(2.0, spread * in.detune / 1200.0);
        float pl, pr;
        Pan(std::clamp(in.pan + float(spread) * 0.5f, -1.f, 1.f), pl, pr);
        double phase = voices > 1 ? rng.Unit() : 0.0;
        double modPhase = 0.0;
        LowPass lp;
        const float vAmp = amp / std::sqrt(float(voices));
        float envNow = Envelope(in, 0.0, n.duration);
        for (std::int64_t blockStart = 0; blockStart < count; blockStart += kBlock) {
            const int len = int(std::min<std::int64_t>(kBlock, count - blockStart));
            const double t = double(blockStart) / kRate;
            const float envNext = Envelope(in, double(blockStart + len) / kRate, n.duration);
            double f = freq;
            if (in.vibrato > 0.f && t > 0.25)
                f *= std::pow(2.0, in.vibrato / 1200.0 * std::sin(kTwoPi * in.vibratoRate * t) *
                                       std::min(1.0, (t - 0.25) * 2.0));
            const double dt = f / kRate;
            const double idx = in.wave == W::Fm ? in.index * std::exp(-t / in.indexDecay) : 0.0;
            switch (in.wave) {
                case W::Sine:
                    Oscillate<W::Sine>(wave, len, phase, modPhase, dt, in, idx, rng);
                    break;
                case W::Triangle:
                    Oscillate<W::Triangle>(wave, len, phase, modPhase, dt, in, idx, rng);
                    break;
                case W::Saw:
                    Oscillate<W::Saw>(wave, len, phase, modPhase, dt, in, idx, rng);
                    break;
                case W::Square:
                    Oscillate<W::Square>(wave, len, phase, modPhase, dt, in, idx, rng);
                    break;
                case W::Fm:
                    Oscillate<W::Fm>(wave, len, phase, modPhase, dt, in, idx, rng);
                    break;
                default:
                    Oscillate<W::Noise>(wave, len, phase, modPhase, dt, in, idx, rng);
                    break;
            }
            if (filtered) {
                lp.SetCutoff(in.cutoff * std::pow(2.f, in.filterEnv * envNow), in.resonance);
                for (int j = 0; j < len; ++j) wave[j] = lp.Process(wave[j]);
            }
            const float dEnv = (envNext - envNow) / float(len);
            const std::size_t k0 = std::size_t(start + blockStart);
            float* dry = b.dry.data() + 2 * k0;
            float* room = b.room.data() + k0;
            float* echo = b.echo.data() + k0;
            for (int j = 0; j < len; ++j) {
                float x = wave[j] * (envNow + dEnv * float(j)) * vAmp;
                dry[2 * j] += x * pl;
                dry[2 * j + 1] += x * pr;
                room[j] += x * in.reverb;
                echo[j] += x * in.echo;
            }
            envNow = envNext;
        }
    }
}

// Drums are short synthesised hits: a falling sine for kick and tom, filtered noise for the
// snare, hats and shaker, and a click for the rim.
void RenderDrum(const MusicInstrument& in, const MusicNote& n, Rng& rng, Buses& b) {
    using W = MusicInstrument::Wave;
    double length = 0.3, body = 0.0, bodyDecay = 0.1, noiseDecay = 0.0, noiseMix = 0.0, hp = 0.0,
           attack = 0.001, drop = in.pitchDrop;
    switch (in.wave) {
        case W::Kick:
            length = 0.45, body = 52, bodyDecay = 0.22, drop = drop ? drop : 2.0;
            break;
        case W::Tom:
            length = 0.7, body = 95, bodyDecay = 0.35, drop = drop ? drop : 0.5;
            break;
        case W::Snare:
            length = 0.3, body = 185, bodyDecay = 0.06, noiseDecay = 0.12, noiseMix = 0.8,
            hp = 0.25;
            break;
        case W::Hat:
            length = 0.08, noiseDecay = 0.025, noiseMix = 1.0, hp = 0.85;
            break;
        case W::OpenHat:
            length = 0.4, noiseDecay = 0.15, noiseMix = 1.0, hp = 0.85;
            break;
        case W::Shaker:
            length = 0.15, noiseDecay = 0.04, noiseMix = 1.0, hp = 0.7, attack = 0.012;
            break;
        case W::Rim:
            length = 0.06, body = 820, bodyDecay = 0.012, noiseDecay = 0.008, noiseMix = 0.4,
            hp = 0.5;
            break;
        default:
            break;
    }
    body *= in.tone;
    const std::int64_t start = std::int64_t(n.start * kRate);
    const std::int64_t count =
        std::min<std::int64_t>(std::int64_t(length * kRate), std::int64_t(b.room.size()) - start);
    if (count <= 0) return;
    const float amp = std::pow(10.f, in.gainDb / 20.f) * n.velocity;
    float pl, pr;
    Pan(in.pan, pl, pr);
    double phase = 0.0;
    float prevNoise = 0.f, hpState = 0.f;
    LowPass lp;
    lp.SetCutoff(in.cutoff, in.resonance);
    for (std::int64_t i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        double a = std::min(1.0, t / attack);
        double fade = 1.0 - double(i) / double(count);  // reach zero by the end
        double s = 0.0;
        if (body > 0.0) {
            double f = body * std::pow(2.0, drop * std::exp(-t / 0.03));
            phase += f / kRate;
            s += std::sin(kTwoPi * phase) * std::exp(-t / bodyDecay) * (1.0 - noiseMix * 0.5);
        }
        if (noiseMix > 0.0) {
            float w = rng.Signed();
            // a one-pole high-pass: the larger hp, the thinner the noise
            hpState = float(hp) * (hpState + w - prevNoise);
            prevNoise = w;
            float noise = hp > 0.0 ? hpState : w;
            s += noise * noiseMix * std::exp(-t / noiseDecay);
        }
        float x = float(s * a * fade);
        if (in.cutoff < 18000.f) x = lp.Process(x);
        x *= amp;
        std::size_t k = std::size_t(start + i);
        b.dry[2 * k] += x * pl;
        b.dry[2 * k + 1] += x * pr;
        b.room[k] += x * in.reverb;
        b.echo[k] += x * in.echo;
    }
}

// A ping-pong echo, darkened a little on each repeat, added to the dry mix.
void RunEcho(const MusicScore& s, const std::vector<float>& in, std::vector<float>& out,
             std::vector<float>& room) {
    std::size_t delay = std::size_t(s.echoBeats * 60.0 / s.tempo * kRate);
    if (delay == 0 || s.echoWet <= 0.f) return;
    std::vector<float> bl(delay, 0.f), br(delay, 0.f);
    float fb = s.echoFeedback, wet = s.echoWet, tone = 0.f;
    std::size_t idx = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        float l = bl[idx], r = br[idx];
        tone += 0.35f * (r - tone);
        bl[idx] = in[i] + tone * fb;
        br[idx] = l * fb;
        if (++idx == delay) idx = 0;
        out[2 * i] += l * wet;
        out[2 * i + 1] += r * wet;
        room[i] += (l + r) * wet * 0.3f;
    }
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

std::vector<float> RenderMusic(const MusicScore& score, const std::atomic<bool>* cancel) {
    const std::int64_t frames = MusicFrames(score);
    const std::size_t full =
        std::size_t(frames + (score.loop ? std::int64_t(kTailSeconds * kRate) : 0));
    std::vector<float> dry(full * 2, 0.f), room(full, 0.f), echo(full, 0.f);
    Buses buses{dry, room, echo};
    Rng rng(score.seed);
    for (const MusicNote& n : score.notes) {
        if (cancel && cancel->load(std::memory_order_relaxed)) break;
        const MusicInstrument& in = score.instruments[std::size_t(n.instrument)];
        MusicNote played = n;
        played.velocity *= 1.f + 0.08f * rng.Signed();  // a touch of life in the dynamics
        if (in.wave >= MusicInstrument::Wave::Kick)
            RenderDrum(in, played, rng, buses);
        else
            RenderPitched(in, played, rng, buses);
    }
    RunEcho(score, echo, dry, room);
    Reverb reverb{int(kRate)};
    reverb.SetRoom(score.roomSize, score.roomDamping, score.roomWet);
    for (std::size_t at = 0; at < full; at += 4096) {
        int n = int(std::min<std::size_t>(4096, full - at));
        reverb.Process(room.data() + at, dry.data() + 2 * at, n);
    }
    if (score.loop) {
        const std::size_t f = std::size_t(frames);
        for (std::size_t i = 0; i + f < full && i < f; ++i) {
            dry[2 * i] += dry[2 * (f + i)];
            dry[2 * i + 1] += dry[2 * (f + i) + 1];
        }
    }
    dry.resize(std::size_t(frames) * 2);
    if (!score.loop) {  // a jingle ends where its tail falls under -60 dB, faded to silence
        std::size_t end = dry.size() / 2;
        while (end > 0 && std::fabs(dry[2 * end - 1]) < 1e-3f &&
               std::fabs(dry[2 * end - 2]) < 1e-3f)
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
    double sum = 0.0;
    float peak = 0.f;
    for (float v : dry) {
        sum += double(v) * v;
        peak = std::max(peak, std::fabs(v));
    }
    double rms = dry.empty() ? 0.0 : std::sqrt(sum / double(dry.size()));
    if (rms > 0.0) {
        float g = float(std::pow(10.0, score.levelDb / 20.0) / rms);
        g = std::min(g, 0.7079f / std::max(peak, 1e-9f));  // peak at most -3 dBFS
        for (float& v : dry) v *= g;
    }
    return dry;
}

std::shared_ptr<AudioClip> RenderMusicClip(const std::string& name, const MusicScore& score) {
    return std::make_shared<AudioClip>(name, 2, RenderMusic(score));
}

}  // namespace pk

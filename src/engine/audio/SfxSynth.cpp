/*
 * Turns effect descriptions into finished mono clips. ParseSfx fills an SfxDefinition from JSON,
 * and RenderSfx renders its layers one by one, mixes them at their delays and gains, scales the
 * mix to a common loudness, strips the quiet tail and fades the edges. A layer is made by a fresh
 * SfxVoice running at kOversample times kSynthRate, whose output BandLimitedDecimate then filters
 * down to the mixer's rate. The voice keeps its whole state, random generator included, in its own
 * members, so the same parameters give the same samples again.
 */
#include "engine/audio/SfxSynth.hpp"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace pk {

namespace {

// The model's constants are tuned in samples at this rate; rendering at it keeps sets
// faithful, and the result is resampled to the mixer's rate.
constexpr int kSynthRate = 44100;
// The oscillators run this many times faster than the model's rate, so that their raw edges
// (square, saw, held noise) put little energy where it would fold back into the audible band.
constexpr int kOversample = 8;
constexpr double kPi = 3.14159265358979323846;

// Xorshift generator. A state of 0 would stay 0 through every shift and xor, so a seed of 0 is
// swapped for a fixed non-zero one.
struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
    float Signed() {  // uniform in [-1, 1)
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // The top 24 bits fit a float exactly: 0 gives -1, 2^23 gives 0, and the largest value
        // stays just under 1.
        return float(s >> 8) / float(1u << 23) - 1.f;
    }
};

// One voice, good for a single Render: the envelope, filters and playing_ run on from sample to
// sample and are not rewound afterwards. Pitch, envelope and sweeps advance once per model sample,
// while the oscillator, filters and phaser advance once per sub-sample, so periods are counted in
// sub-samples.
class SfxVoice {
  public:
    explicit SfxVoice(const SfxParams& p) : p_(p), rng_(p.seed) { Reset(false); }

    // The voice at kOversample times the model's rate; band-limited down to the mixer's rate
    // afterwards.
    std::vector<float> Render() {
        std::vector<float> out;
        out.reserve(std::size_t(kSynthRate) * kOversample);
        // Counted in model samples, so the cap is 8 seconds, or 2,822,400 values in `out`.
        constexpr int kMaxSamples = kSynthRate * 8;  // a runaway set is cut, not looped forever
        for (int n = 0; playing_ && n < kMaxSamples; ++n) Sample(out);
        return out;
    }

  private:
    // With `restart` false this sets up the whole voice. A repeat passes true and rewinds only
    // pitch, slide, duty and arpeggio; the phase, envelope, filters, vibrato and phaser run on, so
    // the sound is retriggered without a break in its volume curve.
    void Reset(bool restart) {
        if (!restart) phase_ = 0;
        // A frequency of 0.3 gives 100 / 0.091, about 1099 sub-samples, which at 352800 per second
        // is about 321 Hz. The 0.001 keeps a frequency of 0 from dividing by zero and bounds the
        // period at 100000.
        fperiod_ = 100.0 / (double(p_.frequency) * p_.frequency + 0.001);
        period_ = int(fperiod_);
        fmaxperiod_ = 100.0 / (double(p_.frequencyLimit) * p_.frequencyLimit + 0.001);
        // A factor applied to the period on each model sample, so a positive slide gives a value
        // below 1 and a rising pitch. Cubing keeps the sign: 0.3 gives 0.99973, and -0.3 gives
        // 1.00027.
        fslide_ = 1.0 - std::pow(double(p_.slide), 3.0) * 0.01;
        fdslide_ = -std::pow(double(p_.deltaSlide), 3.0) * 0.000001;
        squareDuty_ = 0.5f - p_.duty * 0.5f;
        squareSlide_ = -p_.dutySweep * 0.00005f;
        // Squaring loses the sign, hence the two branches. A multiplier of 0.5 scales the period
        // by 0.775, a jump up; -0.5 scales it by 3.5, a jump down; 0 leaves it alone.
        if (p_.arpeggioMultiplier >= 0.f)
            arpMod_ = 1.0 - std::pow(double(p_.arpeggioMultiplier), 2.0) * 0.9;
        else
            arpMod_ = 1.0 + std::pow(double(p_.arpeggioMultiplier), 2.0) * 10.0;
        arpTime_ = 0;
        // Model samples until the jump: speed 0 waits 20032, speed 0.5 waits 5032. At speed 1 the
        // formula would still give 32, so the next line turns the jump off explicitly.
        arpLimit_ = int(std::pow(1.f - p_.arpeggioSpeed, 2.f) * 20000 + 32);
        if (p_.arpeggioSpeed >= 1.f) arpLimit_ = 0;
        if (restart) return;

        fltp_ = fltdp_ = fltphp_ = 0.f;
        fltw_ = std::pow(p_.lowPass, 3.f) * 0.1f;
        fltwD_ = 1.f + p_.lowPassSweep * 0.0001f;
        // More resonance means less damping. With the low-pass fully open (fltw_ 0.1), resonance 0
        // gives 0.55 and resonance 1 about 0.026, which lets the filter ring.
        fltdmp_ = 5.f / (1.f + std::pow(p_.lowPassResonance, 2.f) * 20.f) * (0.01f + fltw_);
        fltdmp_ = std::min(fltdmp_, 0.8f);
        flthp_ = std::pow(p_.highPass, 2.f) * 0.1f;
        flthpD_ = 1.f + p_.highPassSweep * 0.0003f;
        vibPhase_ = 0.f;
        vibSpeed_ = std::pow(p_.vibratoSpeed, 2.f) * 0.01f;
        vibAmp_ = p_.vibratoDepth * 0.5f;
        envVol_ = 0.f;
        envStage_ = 0;
        envTime_ = 0;
        // Stage lengths in model samples, growing with the square of the setting: a sustain of 0.3
        // lasts about 9000 samples, or 0.2 seconds.
        envLength_[0] = int(p_.attack * p_.attack * 100000.f);
        envLength_[1] = int(p_.sustain * p_.sustain * 100000.f);
        envLength_[2] = int(p_.decay * p_.decay * 100000.f);
        // The squared offset reaches 1020 at a setting of 1, just inside the 1024-entry delay
        // ring. The square drops the sign, so it is put back by hand.
        fphase_ = std::pow(p_.phaserOffset, 2.f) * 1020.f;
        if (p_.phaserOffset < 0.f) fphase_ = -fphase_;
        fdphase_ = std::pow(p_.phaserSweep, 2.f);
        if (p_.phaserSweep < 0.f) fdphase_ = -fdphase_;
        iphase_ = std::abs(int(fphase_));
        ipp_ = 0;
        std::fill(std::begin(phaser_), std::end(phaser_), 0.f);
        for (float& n : noise_) n = rng_.Signed();
        repTime_ = 0;
        repLimit_ = int(std::pow(1.f - p_.repeatSpeed, 2.f) * 20000 + 32);
        // Without this, a repeat speed of 0 would mean a restart every 20032 samples instead of
        // none.
        if (p_.repeatSpeed == 0.f) repLimit_ = 0;
    }

    // Appends the next model sample's kOversample sub-samples to `out`.
    void Sample(std::vector<float>& out) {
        // Checked before the arpeggio, because Reset arms arpLimit_ again: the jump fires once per
        // repeat, not once per voice.
        if (repLimit_ != 0 && ++repTime_ >= repLimit_) {
            repTime_ = 0;
            Reset(true);
        }
        if (arpLimit_ != 0 && ++arpTime_ >= arpLimit_) {
            arpLimit_ = 0;
            fperiod_ *= arpMod_;
        }
        fslide_ += fdslide_;
        fperiod_ *= fslide_;
        // A longer period is a lower pitch, so this is the pitch floor. With no limit set the
        // period just stays at 100000; with one set the voice ends, though this last model sample
        // is still written out.
        if (fperiod_ > fmaxperiod_) {
            fperiod_ = fmaxperiod_;
            if (p_.frequencyLimit > 0.f) playing_ = false;
        }
        double rfperiod = fperiod_;
        if (vibAmp_ > 0.f) {
            vibPhase_ += vibSpeed_;
            // Vibrato bends a local copy; writing it back to fperiod_ would make the wobble pile
            // up into a drift.
            rfperiod = fperiod_ * (1.0 + std::sin(vibPhase_) * vibAmp_);
        }
        // The upper bound keeps the conversion to int, and later phase_ * 32, within range. The
        // lower bound of 8 sub-samples keeps the divisions by period_ valid even when deep vibrato
        // turns the value negative.
        period_ = std::max(8, int(std::min(rfperiod, 1e7)));
        squareDuty_ = std::clamp(squareDuty_ + squareSlide_, 0.f, 0.5f);

        // At most one stage ends per sample, so with an attack of 0 the first sample is already in
        // sustain. On reaching stage 3 nothing is written, and playing_ must be false because
        // envLength_ has no fourth entry to read.
        if (++envTime_ > envLength_[envStage_]) {
            envTime_ = 0;
            if (++envStage_ == 3) {
                playing_ = false;
                return;
            }
        }
        float len = float(std::max(1, envLength_[envStage_]));
        if (envStage_ == 0) envVol_ = float(envTime_) / len;
        // Punch lifts the start of the sustain and falls away linearly: 0.5 starts at a volume of
        // 2 and comes down to 1 at the end.
        if (envStage_ == 1) envVol_ = 1.f + (1.f - float(envTime_) / len) * 2.f * p_.punch;
        if (envStage_ == 2) envVol_ = 1.f - float(envTime_) / len;

        fphase_ += fdphase_;
        iphase_ = std::min(1023, std::abs(int(std::clamp(fphase_, -1e6f, 1e6f))));
        // The sweep multiplies, so it could never lift a coefficient of 0. The small lower bound
        // gives a positive sweep something to grow from when highPass is 0.
        if (flthpD_ != 0.f) flthp_ = std::clamp(flthp_ * flthpD_, 0.00001f, 0.1f);

        for (int si = 0; si < kOversample; ++si) {
            float sample = 0.f;
            if (++phase_ >= period_) {
                // The period may have shrunk since the last sub-sample, so a plain reset or one
                // subtraction would not do. The remainder keeps phase_ below period_, and with it
                // the noise index below 32.
                phase_ %= period_;
                if (p_.wave == SfxParams::Wave::Noise)
                    for (float& n : noise_) n = rng_.Signed();
            }
            float fp = float(phase_) / float(period_);
            switch (p_.wave) {
                case SfxParams::Wave::Square:
                    sample = fp < squareDuty_ ? 0.5f : -0.5f;
                    break;
                case SfxParams::Wave::Saw:
                    sample = 1.f - fp * 2.f;
                    break;
                case SfxParams::Wave::Sine:
                    sample = float(std::sin(fp * 2 * kPi));
                    break;
                case SfxParams::Wave::Noise:
                    sample = noise_[phase_ * 32 / period_];
                    break;
            }
            float pp = fltp_;
            fltw_ = std::clamp(fltw_ * fltwD_, 0.f, 0.1f);
            // The low-pass acts like a damped spring: fltdp_ is a speed pulled towards the input
            // by fltw_ and braked by fltdmp_. A lowPass of exactly 1 bypasses it and passes the
            // sample straight through.
            if (p_.lowPass != 1.f) {
                fltdp_ += (sample - fltp_) * fltw_;
                fltdp_ -= fltdp_ * fltdmp_;
            } else {
                fltp_ = sample;
                fltdp_ = 0.f;
            }
            fltp_ += fltdp_;
            // The high-pass adds up the changes in the low-pass output and leaks a little of the
            // sum each time, so a steady level fades to 0 while fast changes pass.
            fltphp_ += fltp_ - pp;
            fltphp_ -= fltphp_ * flthp_;
            sample = fltphp_;
            // Written before the read below, so an offset of 0 adds the sample to itself. Since
            // iphase_ is at most 1023, adding 1024 keeps the index positive before the mask.
            phaser_[ipp_ & 1023] = sample;
            sample += phaser_[(ipp_ - iphase_ + 1024) & 1023];
            ipp_ = (ipp_ + 1) & 1023;
            // Unclamped: the effect is normalised afterwards, so a loud set keeps its wave shape.
            out.push_back(sample * envVol_);
        }
    }

    SfxParams p_;
    Rng rng_;
    bool playing_ = true;
    int phase_ = 0, period_ = 8;
    double fperiod_ = 0, fmaxperiod_ = 0, fslide_ = 0, fdslide_ = 0, arpMod_ = 1;
    float squareDuty_ = 0.5f, squareSlide_ = 0.f;
    int arpTime_ = 0, arpLimit_ = 0;
    float fltp_ = 0, fltdp_ = 0, fltw_ = 0, fltwD_ = 0, fltdmp_ = 0, fltphp_ = 0, flthp_ = 0,
          flthpD_ = 0;
    float vibPhase_ = 0, vibSpeed_ = 0, vibAmp_ = 0;
    float envVol_ = 0;
    int envStage_ = 0, envTime_ = 0;
    int envLength_[3] = {0, 0, 0};
    float fphase_ = 0, fdphase_ = 0;
    int iphase_ = 0, ipp_ = 0;
    float phaser_[1024] = {};
    float noise_[32] = {};
    int repTime_ = 0, repLimit_ = 0;
};

// Shortens any cut-off end (a frequency limit stops a voice mid-wave) to silence, so the effect
// never ends on a click even when played back to back.
void FadeEdges(std::vector<float>& s) {
    // Both ramps reach exactly 0 at the outermost sample. A buffer shorter than a ramp gets that
    // ramp squeezed over its whole length, and an empty one skips both loops.
    const std::size_t in = std::min<std::size_t>(s.size(), 48);    // 1 ms
    const std::size_t out = std::min<std::size_t>(s.size(), 240);  // 5 ms
    for (std::size_t i = 0; i < in; ++i) s[i] *= float(i) / float(in);
    for (std::size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= float(i) / float(out);
}

}  // namespace

namespace {

// Brings the oversampled voice down to `outRate` through a Blackman-windowed sinc low-pass
// (flat to about 16 kHz, below -70 dB from 24 kHz), so nothing above the mixer's Nyquist folds
// back as the inharmonic whistles a plain average or a linear resampler lets through. The two
// rates meet every `up` output samples, so `up` kernels, computed once, serve every sample.
std::vector<float> BandLimitedDecimate(const std::vector<float>& in, int inRate, int outRate) {
    if (in.empty()) return {};
    const int g = std::gcd(inRate, outRate);
    // For 352800 in and 48000 out the divisor is 2400, so up is 20 and down is 147: 20 output
    // samples span 147 input samples.
    const int up = outRate / g, down = inRate / g;
    constexpr double kCutoffHz = 20000.0, kHalfWidthS = 0.00035;
    // At 352800 Hz this is 124 input samples to each side, or 249 taps per kernel.
    const int half = int(std::ceil(kHalfWidthS * inRate));
    const int taps = 2 * half + 1;
    std::vector<float> kernels(std::size_t(up) * std::size_t(taps));
    for (int ph = 0; ph < up; ++ph) {
        // Output sample ph sits `frac` of an input sample after input (ph * down) / up.
        const double frac = double((ph * down) % up) / up;
        double sum = 0.0;
        for (int k = -half; k <= half; ++k) {
            const double t = (double(k) - frac) / inRate;
            const double x = 2.0 * kCutoffHz * t;
            // The limit at x = 0 is 1; computing it would divide 0 by 0. This happens at the
            // centre tap of a kernel whose frac is 0.
            const double sinc = x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
            const double w = std::fabs(t) >= kHalfWidthS
                                 ? 0.0
                                 : 0.42 + 0.5 * std::cos(kPi * t / kHalfWidthS) +
                                       0.08 * std::cos(2.0 * kPi * t / kHalfWidthS);
            kernels[std::size_t(ph * taps + k + half)] = float(sinc * w);
            sum += sinc * w;
        }
        // Each kernel is scaled to sum to 1. Otherwise the phases would differ slightly in gain
        // and the level would ripple with a period of `up` samples.
        for (int k = 0; k < taps; ++k) kernels[std::size_t(ph * taps + k)] /= float(sum);
    }
    const std::int64_t inN = std::int64_t(in.size());
    const std::int64_t outN = inN * up / down;
    std::vector<float> out(std::size_t(std::max<std::int64_t>(outN, 1)));
    for (std::int64_t n = 0; n < std::int64_t(out.size()); ++n) {
        const int ph = int(n % up);
        // The input sample at or just before output n. With up 20 and down 147, output 21 is phase
        // 1 and lands on 147 + 7 = 154, with the remaining 0.35 built into that phase's kernel.
        const std::int64_t base = (n / up) * down + (std::int64_t(ph) * down) / up;
        const float* kern = &kernels[std::size_t(ph * taps)];
        const std::int64_t lo = std::max<std::int64_t>(0, base - half);
        const std::int64_t hi = std::min<std::int64_t>(inN - 1, base + half);
        // Four partial sums, so the compiler can keep the products in vector registers.
        const float* x = in.data() + lo;
        // Near the start the window is cut at input 0, so the same number of taps is skipped: base
        // 7 with half 124 starts at tap 117. Input beyond either end thus counts as silence.
        const float* h = kern + (lo - base + half);
        const int count = int(hi - lo + 1);
        float acc[4] = {0.f, 0.f, 0.f, 0.f};
        int k = 0;
        for (; k + 4 <= count; k += 4)
            for (int j = 0; j < 4; ++j) acc[j] += x[k + j] * h[k + j];
        for (; k < count; ++k) acc[0] += x[k] * h[k];
        out[std::size_t(n)] = (acc[0] + acc[1]) + (acc[2] + acc[3]);
    }
    return out;
}

}  // namespace

// The layer's delay and gainDb are not applied here; RenderSfx does that when it mixes.
std::vector<float> RenderSfxLayer(const SfxParams& p) {
    std::vector<float> raw = SfxVoice(p).Render();
    return BandLimitedDecimate(raw, kSynthRate * kOversample, AudioClip::kSampleRate);
}

float LoudestWindowRms(const std::vector<float>& mono) {
    constexpr std::size_t window = AudioClip::kSampleRate / 20, hop = window / 5;
    if (mono.empty()) return 0.f;
    const std::size_t w = std::min(window, mono.size());
    const std::size_t last = mono.size() - w;  // the last window ends at the end
    double best = 0.0;
    // The step is clamped so that the tail is measured too. With a window of 2400, a hop of 480
    // and 3000 samples, windows start at 0, 480 and 600. Input no longer than the window gets a
    // single pass.
    for (std::size_t at = 0;; at = std::min(at + hop, last)) {
        double sum = 0.0;
        for (std::size_t i = at; i < at + w; ++i) sum += double(mono[i]) * mono[i];
        best = std::max(best, sum / double(w));
        if (at == last) break;
    }
    return float(std::sqrt(best));
}

std::shared_ptr<AudioClip> RenderSfx(const std::string& name, const SfxDefinition& def) {
    std::vector<float> mix;
    for (const SfxParams& layer : def.layers) {
        std::vector<float> s = RenderSfxLayer(layer);
        // A negative delay counts as 0. The mix then grows to fit the latest end among the layers,
        // and gaps stay silent.
        std::size_t offset = std::size_t(std::max(0.f, layer.delay) * AudioClip::kSampleRate);
        if (mix.size() < offset + s.size()) mix.resize(offset + s.size(), 0.f);
        float g = std::pow(10.f, layer.gainDb / 20.f);
        for (std::size_t i = 0; i < s.size(); ++i) mix[offset + i] += s[i] * g;
    }
    float peak = 0.f;
    for (float v : mix) peak = std::max(peak, std::fabs(v));
    float loudness = LoudestWindowRms(mix);
    // A silent or empty mix skips the scaling, which would divide by zero; the stripping below
    // then leaves an empty clip.
    if (peak > 0.f && loudness > 0.f) {
        float g = std::pow(10.f, (SfxDefinition::kLoudnessDb + def.gainDb) / 20.f) / loudness;
        // The smaller gain wins, so a spiky effect ends up quieter than the target instead of
        // clipped. With loudness 0.1, peak 0.5 and no trim, loudness asks for about 2.0 but the
        // peak allows only 1.42.
        g = std::min(g, std::pow(10.f, SfxDefinition::kMaxPeakDb / 20.f) / peak);
        for (float& v : mix) v *= g;
    }
    // Strip the tail under -80 dBFS so a quick repeat does not stack inaudible voices.
    std::size_t end = mix.size();
    while (end > 0 && std::fabs(mix[end - 1]) < 1e-4f) --end;
    mix.resize(end);
    // After the strip, so that the fade falls on the audible end rather than on samples about to
    // be dropped.
    FadeEdges(mix);
    return std::make_shared<AudioClip>(name, 1, std::move(mix));
}

namespace {

// Fields missing from the object keep the defaults already in `p`, and a repeated key takes its
// last value. On failure `p` may be partly filled, so the caller must discard it.
bool ReadLayer(simdjson::dom::object obj, SfxParams& p, std::string& error) {
    struct Field {
        const char* key;
        float* value;
    };
    const Field fields[] = {
        {"attack", &p.attack},
        {"sustain", &p.sustain},
        {"punch", &p.punch},
        {"decay", &p.decay},
        {"frequency", &p.frequency},
        {"frequencyLimit", &p.frequencyLimit},
        {"slide", &p.slide},
        {"deltaSlide", &p.deltaSlide},
        {"vibratoDepth", &p.vibratoDepth},
        {"vibratoSpeed", &p.vibratoSpeed},
        {"arpeggioMultiplier", &p.arpeggioMultiplier},
        {"arpeggioSpeed", &p.arpeggioSpeed},
        {"duty", &p.duty},
        {"dutySweep", &p.dutySweep},
        {"repeatSpeed", &p.repeatSpeed},
        {"phaserOffset", &p.phaserOffset},
        {"phaserSweep", &p.phaserSweep},
        {"lowPass", &p.lowPass},
        {"lowPassSweep", &p.lowPassSweep},
        {"lowPassResonance", &p.lowPassResonance},
        {"highPass", &p.highPass},
        {"highPassSweep", &p.highPassSweep},
        {"delay", &p.delay},
        {"gain", &p.gainDb},
    };
    for (auto [key, value] : obj) {
        std::string k(key);
        if (k == "wave") {
            std::string_view w;
            // simdjson's get returns an error code, so a true condition means failure.
            if (value.get_string().get(w)) {
                error = "\"wave\" must be a string";
                return false;
            }
            if (w == "square")
                p.wave = SfxParams::Wave::Square;
            else if (w == "saw")
                p.wave = SfxParams::Wave::Saw;
            else if (w == "sine")
                p.wave = SfxParams::Wave::Sine;
            else if (w == "noise")
                p.wave = SfxParams::Wave::Noise;
            else {
                error =
                    "\"wave\" must be square, saw, sine or noise, not \"" + std::string(w) + "\"";
                return false;
            }
            continue;
        }
        if (k == "seed") {
            std::int64_t s;
            if (value.get_int64().get(s) || s < 0) {
                error = "\"seed\" must be a whole number";
                return false;
            }
            // Only the low 32 bits are kept: 4294967296 becomes 0, which Rng then replaces with
            // its own constant.
            p.seed = std::uint32_t(s);
            continue;
        }
        const Field* f = nullptr;
        for (const Field& cand : fields)
            if (k == cand.key) f = &cand;
        if (!f) {
            error = "unknown field \"" + k + "\"";
            return false;
        }
        double d;
        if (value.get_double().get(d) || !std::isfinite(d)) {
            error = "\"" + k + "\" must be a number";
            return false;
        }
        *f->value = float(d);
    }
    return true;
}

}  // namespace

bool ParseSfx(const std::string& json, SfxDefinition& out, std::string& error) {
    // The parser owns the parsed document, so the elements and string views below are valid only
    // while it lives; whatever goes into `out` or `error` is copied.
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (auto err = parser.parse(json).get(doc)) {
        error = std::string("bad JSON: ") + simdjson::error_message(err);
        return false;
    }
    simdjson::dom::object obj;
    if (doc.get_object().get(obj)) {
        error = "an effect must be a JSON object";
        return false;
    }
    // Bad JSON or a non-object returns before this and leaves `out` as it was; later failures
    // leave it reset or partly filled.
    out = SfxDefinition{};
    simdjson::dom::array layers;
    // A "layers" that is not an array falls through to the single-layer form, where ReadLayer
    // rejects it as an unknown field.
    if (obj["layers"].get_array().get(layers) == simdjson::SUCCESS) {
        for (auto [key, value] : obj) {
            std::string k(key);
            if (k == "layers") continue;
            double d;
            if (k == "gain" && !value.get_double().get(d)) {
                out.gainDb = float(d);
            } else {
                error = "unknown field \"" + k + "\" beside \"layers\"";
                return false;
            }
        }
        int i = 0;
        for (auto layer : layers) {
            simdjson::dom::object lo;
            SfxParams p;
            if (layer.get_object().get(lo) || !ReadLayer(lo, p, error)) {
                // ReadLayer leaves its own message when it fails; an entry that is not an object
                // arrives without one, provided `error` came in empty.
                if (error.empty()) error = "a layer must be an object";
                error = "layers[" + std::to_string(i) + "]: " + error;
                return false;
            }
            out.layers.push_back(p);
            ++i;
        }
        if (out.layers.empty()) {
            error = "\"layers\" is empty";
            return false;
        }
        return true;
    }
    SfxParams p;
    if (!ReadLayer(obj, p, error)) return false;
    out.gainDb = p.gainDb;  // a single layer's gain is the effect's trim
    // RenderSfx measures loudness after the layer gains, so a lone layer's gain would be cancelled
    // by the scaling. Moved to the effect it survives, and zeroing it here keeps it from also
    // altering the mix.
    p.gainDb = 0.f;
    out.layers.push_back(p);
    return true;
}

}  // namespace pk

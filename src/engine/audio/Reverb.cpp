#include "engine/audio/Reverb.hpp"

#include <algorithm>
#include <cmath>

namespace pk {

namespace {

// The classic tunings are sample counts at 44.1 kHz; they are mutually prime so the echoes do not
// pile up on one another.
constexpr int kCombTuning[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassTuning[4] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr float kInputGain = 0.015f;
constexpr float kAllpassFeedback = 0.5f;

inline float Flush(float v) {
    return std::fabs(v) < 1e-15f ? 0.f : v;  // keeps the decaying tail out of denormals
}

}  // namespace

Reverb::Reverb(int sampleRate) {
    double scale = double(sampleRate) / 44100.0;
    lowCoef_ = float(1.0 - std::exp(-6.283185307 * 300.0 / sampleRate));
    for (int i = 0; i < 8; ++i) {
        combL_[i].buffer.assign(std::size_t(kCombTuning[i] * scale), 0.f);
        combR_[i].buffer.assign(std::size_t((kCombTuning[i] + kStereoSpread) * scale), 0.f);
    }
    for (int i = 0; i < 4; ++i) {
        allL_[i].buffer.assign(std::size_t(kAllpassTuning[i] * scale), 0.f);
        allR_[i].buffer.assign(std::size_t((kAllpassTuning[i] + kStereoSpread) * scale), 0.f);
    }
    // A cave: a long, fairly bright tail with about half the energy of the dry sound.
    SetRoom(0.82f, 0.35f, 0.4f, 1.f);
}

void Reverb::SetRoom(float roomSize, float damping, float wet, float width) {
    roomSize = std::clamp(roomSize, 0.f, 1.f);
    damping = std::clamp(damping, 0.f, 1.f);
    width = std::clamp(width, 0.f, 1.f);
    feedback_ = roomSize * 0.28f + 0.7f;
    damp_ = damping * 0.4f;
    float w = wet * 3.f;
    wet1_ = w * (width / 2.f + 0.5f);
    wet2_ = w * ((1.f - width) / 2.f);
}

void Reverb::Clear() {
    lowState_ = 0.f;
    for (auto* bank : {&combL_, &combR_})
        for (auto& c : *bank) {
            std::fill(c.buffer.begin(), c.buffer.end(), 0.f);
            c.store = 0.f;
        }
    for (auto* bank : {&allL_, &allR_})
        for (auto& a : *bank) std::fill(a.buffer.begin(), a.buffer.end(), 0.f);
}

void Reverb::Process(const float* monoIn, float* stereoOut, int frames) {
    const float fb = feedback_, d1 = damp_, d2 = 1.f - damp_;
    auto comb = [&](Comb& c, float in) {
        float out = c.buffer[std::size_t(c.index)];
        c.store = Flush(out * d2 + c.store * d1);
        c.buffer[std::size_t(c.index)] = in + c.store * fb;
        if (++c.index >= int(c.buffer.size())) c.index = 0;
        return out;
    };
    auto allpass = [&](Allpass& a, float in) {
        float buf = a.buffer[std::size_t(a.index)];
        a.buffer[std::size_t(a.index)] = Flush(in + buf * kAllpassFeedback);
        if (++a.index >= int(a.buffer.size())) a.index = 0;
        return buf - in;
    };
    for (int f = 0; f < frames; ++f) {
        // The room hears the send through a gentle high-pass: low notes would otherwise ring
        // the combs' resonances into a boom louder than the sound itself.
        float x = monoIn[f];
        lowState_ += lowCoef_ * (x - lowState_);
        float in = (x - lowState_) * kInputGain;
        float l = 0.f, r = 0.f;
        for (int i = 0; i < 8; ++i) {
            l += comb(combL_[std::size_t(i)], in);
            r += comb(combR_[std::size_t(i)], in);
        }
        for (int i = 0; i < 4; ++i) {
            l = allpass(allL_[std::size_t(i)], l);
            r = allpass(allR_[std::size_t(i)], r);
        }
        stereoOut[2 * f] += l * wet1_ + r * wet2_;
        stereoOut[2 * f + 1] += r * wet1_ + l * wet2_;
    }
}

}  // namespace pk

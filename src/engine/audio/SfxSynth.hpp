#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace pk {

// One voice of the effects synthesiser, in the classic sfxr model: an oscillator whose period
// slides, an attack / sustain (with punch) / decay envelope, a resonant low-pass and a high-pass
// filter, a phaser, vibrato, an arpeggio jump and a repeat. Values are in sfxr's own ranges
// (mostly 0 to 1, slides -1 to 1), so sets designed in any sfxr-compatible editor carry over.
struct SfxParams {
    enum class Wave { Square, Saw, Sine, Noise };
    Wave wave = Wave::Square;
    float attack = 0.f, sustain = 0.3f, punch = 0.f, decay = 0.4f;
    float frequency = 0.3f, frequencyLimit = 0.f, slide = 0.f, deltaSlide = 0.f;
    float vibratoDepth = 0.f, vibratoSpeed = 0.f;
    float arpeggioMultiplier = 0.f, arpeggioSpeed = 0.f;
    float duty = 0.f, dutySweep = 0.f;
    float repeatSpeed = 0.f;
    float phaserOffset = 0.f, phaserSweep = 0.f;
    float lowPass = 1.f, lowPassSweep = 0.f, lowPassResonance = 0.f;
    float highPass = 0.f, highPassSweep = 0.f;
    std::uint32_t seed = 1;  // the noise is drawn from this, so a set always sounds the same
    float delay = 0.f;       // seconds before this layer starts, in a layered effect
    float gainDb = 0.f;      // this layer's level in the mix of layers
};

// An effect: one or more layers mixed and brought to a common loudness, so effects sit at
// sensible levels against each other whatever their raw level. Loudness is the RMS of the
// loudest 50 ms, which is what the ear compares between short sounds; `gainDb` trims an effect
// against that common level (quieter for the ones heard many times a second), and the peak is
// held at or under -3 dBFS whatever the trim.
struct SfxDefinition {
    static constexpr float kLoudnessDb = -14.f;
    static constexpr float kMaxPeakDb = -3.f;
    std::vector<SfxParams> layers;
    float gainDb = 0.f;
};

// The RMS of the loudest 50 ms of mono samples at the mixer's rate (of all of them when shorter).
float LoudestWindowRms(const std::vector<float>& mono);

// Renders one layer at the mixer's rate, mono.
std::vector<float> RenderSfxLayer(const SfxParams& p);
std::shared_ptr<AudioClip> RenderSfx(const std::string& name, const SfxDefinition& def);

// Reads an effect from JSON: either one layer's fields at the top level, or "layers": [...] with
// an optional "gain" (dB) beside it. False with the field named in `error`.
bool ParseSfx(const std::string& json, SfxDefinition& out, std::string& error);

}  // namespace pk

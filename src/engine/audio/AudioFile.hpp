#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace pk {

// Decoded PCM before it becomes a clip: interleaved floats at the file's own rate.
struct PcmData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;
};

// RIFF WAVE: 8, 16, 24 and 32-bit integer PCM and 32-bit float. On failure returns false and
// says why in `error`.
bool DecodeWav(std::span<const std::uint8_t> bytes, PcmData& out, std::string& error);
// Ogg Vorbis through stb_vorbis.
bool DecodeOgg(std::span<const std::uint8_t> bytes, PcmData& out, std::string& error);

// Linear-interpolation resampling; the game's clips are short and mostly synthesised at the
// mixer's rate, so this only runs for the odd file recorded at 44.1 kHz.
std::vector<float> Resample(const std::vector<float>& samples, int channels, int fromRate,
                            int toRate);

// Reads a .wav or .ogg file (chosen by its extension) into a clip at the mixer's rate, keeping
// mono as mono and reducing more than two channels to the first two. None on failure, with the
// reason in `error`.
std::shared_ptr<AudioClip> LoadAudioFile(const std::string& path, const std::string& name,
                                         std::string& error);
std::shared_ptr<AudioClip> ClipFromPcm(const std::string& name, PcmData pcm);

// Writes the clip's ready frames as 16-bit PCM WAV (clamped to [-1, 1]).
bool WriteWav(const std::string& path, const AudioClip& clip, std::string& error);

}  // namespace pk

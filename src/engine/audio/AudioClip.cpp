/*
 * Builds sound clips in three storage forms and fills, scales and measures them: samples handed
 * over whole, a reserved buffer filled later, or no frames at all when a ring supplies them. The
 * methods tell the forms apart by testing `ring_` first, then `data_`, and otherwise use the
 * 16-bit buffer with its block scales. A reserved clip is written, then scaled, then marked ready,
 * and the level measurements count only frames marked ready.
 */
#include "engine/audio/AudioClip.hpp"

#include <algorithm>
#include <cmath>

namespace pk {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      channels_(std::max(1, channels)),
      sampleRate_(sampleRate),
      frames_(std::int64_t(samples.size()) / std::max(1, channels)),
      samples_(std::move(samples)) {
    // Drops a trailing partial frame: 5 stereo samples make 2 frames, so 4 samples stay. `data_`
    // points into this vector, which must not be reallocated afterwards.
    samples_.resize(std::size_t(frames_ * channels_));
    data_ = samples_.data();
    ready_.store(frames_, std::memory_order_release);
}

std::shared_ptr<AudioClip> AudioClip::Reserve(std::string name, int channels, std::int64_t frames,
                                              SampleFormat format) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = std::max(1, channels);
    clip->frames_ = std::max<std::int64_t>(0, frames);
    // Not zeroed: nothing reads a frame before it is written and marked ready, and the pages of a
    // minute of music are only touched as it is rendered.
    const std::size_t n = std::size_t(clip->frames_ * clip->channels_);
    clip->format_ = format;
    if (format == SampleFormat::Int16) {
        clip->reserved16_ = std::make_unique_for_overwrite<std::int16_t[]>(n);
        clip->data16_ = clip->reserved16_.get();
        // Rounds up so that a short last block has its own scale: 4097 frames need 2.
        const auto blocks = std::size_t((clip->frames_ + kScaleBlockFrames - 1) >> kScaleShift);
        clip->scales_.assign(blocks, 1.f / 32768.f);
    } else {
        clip->reserved_ = std::make_unique_for_overwrite<float[]>(n);
        clip->data_ = clip->reserved_.get();
    }
    return clip;
}

// Both sample pointers stay null, so the methods below must check `ring_` before they touch
// frames.
std::shared_ptr<AudioClip> AudioClip::Streamed(std::string name, std::int64_t frames,
                                               std::shared_ptr<AudioRing> ring) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = 2;
    clip->frames_ = std::max<std::int64_t>(0, frames);
    clip->ring_ = std::move(ring);
    return clip;
}

void AudioClip::Write(const float* interleaved, std::int64_t frames, std::int64_t at) {
    if (ring_) return;
    // A write beyond the end is cut short, not refused: 8 frames at frame 6 of a 10-frame clip
    // store 4.
    at = std::clamp<std::int64_t>(at, 0, frames_);
    frames = std::clamp<std::int64_t>(frames, 0, frames_ - at);
    if (data_) {
        std::copy_n(interleaved, std::size_t(frames * channels_), data_ + at * channels_);
        return;
    }
    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t f = at + done;
        // Stops at the next block boundary, because one scale covers one block: 5000 frames from
        // frame 4096 go in as 4096, then 904.
        const std::int64_t n = std::min<std::int64_t>(
            frames - done, kScaleBlockFrames - (f & (kScaleBlockFrames - 1)));
        const float* in = interleaved + done * channels_;
        const std::size_t count = std::size_t(n * channels_);
        float peak = 0.f;
        for (std::size_t i = 0; i < count; ++i)
            if (std::isfinite(in[i])) peak = std::max(peak, std::fabs(in[i]));
        // The block's loudest sample becomes +-32767; a silent block stays at zero.
        const float inv = peak > 0.f ? 32767.f / peak : 0.f;
        // The inverse of `inv`: with a peak of 0.5, a sample of 0.5 is stored as 32767 and reads
        // back as 32767 * (0.5 / 32767) = 0.5.
        scales_[std::size_t(f >> kScaleShift)] = peak / 32767.f;
        std::int16_t* out = data16_ + f * channels_;
        for (std::size_t i = 0; i < count; ++i) {
            float v = std::isfinite(in[i]) ? in[i] * inv : 0.f;
            out[i] = std::int16_t(std::clamp(std::lrint(v), -32767L, 32767L));
        }
        done += n;
    }
}

void AudioClip::Scale(float gain) {
    if (ring_) return;
    if (data_) {
        for (std::int64_t i = 0; i < frames_ * channels_; ++i) data_[i] *= gain;
        return;
    }
    // Only the scales change, so the stored integers lose no precision and a stereo minute takes
    // 704 multiplications.
    for (float& s : scales_) s *= gain;
}

float AudioClip::Peak() const {
    const std::int64_t frames = ring_ ? 0 : readyFrames();
    float peak = 0.f;
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(Sample(f, c)));
    return peak;
}

float AudioClip::Rms() const {
    const std::int64_t frames = ring_ ? 0 : readyFrames();
    // Keeps the division below from being by zero when nothing is ready.
    if (frames == 0) return 0.f;
    double sum = 0.0;
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels_; ++c) sum += double(Sample(f, c)) * Sample(f, c);
    return float(std::sqrt(sum / double(frames * channels_)));
}

}  // namespace pk

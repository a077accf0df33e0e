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
    } else {
        clip->reserved_ = std::make_unique_for_overwrite<float[]>(n);
        clip->data_ = clip->reserved_.get();
    }
    return clip;
}

void AudioClip::Write(const float* interleaved, std::int64_t frames) {
    const std::size_t n = std::size_t(std::clamp<std::int64_t>(frames, 0, frames_) * channels_);
    if (data_) {
        std::copy_n(interleaved, n, data_);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        float v = std::isfinite(interleaved[i]) ? interleaved[i] : 0.f;
        data16_[i] = std::int16_t(std::clamp(std::lrint(v * 32768.f), -32768L, 32767L));
    }
}

float AudioClip::Peak() const {
    const std::int64_t frames = readyFrames();
    float peak = 0.f;
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(Sample(f, c)));
    return peak;
}

float AudioClip::Rms() const {
    const std::int64_t frames = readyFrames();
    if (frames == 0) return 0.f;
    double sum = 0.0;
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels_; ++c) sum += double(Sample(f, c)) * Sample(f, c);
    return float(std::sqrt(sum / double(frames * channels_)));
}

}  // namespace pk

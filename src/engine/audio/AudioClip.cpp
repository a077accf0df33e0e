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

std::shared_ptr<AudioClip> AudioClip::Reserve(std::string name, int channels, std::int64_t frames) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = std::max(1, channels);
    clip->frames_ = std::max<std::int64_t>(0, frames);
    // Not zeroed: nothing reads a frame before it is written and marked ready, and the pages of a
    // minute of music are only touched as it is rendered.
    clip->reserved_ =
        std::make_unique_for_overwrite<float[]>(std::size_t(clip->frames_ * clip->channels_));
    clip->data_ = clip->reserved_.get();
    return clip;
}

float AudioClip::Peak() const {
    std::size_t n = std::size_t(readyFrames() * channels_);
    float peak = 0.f;
    for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(data_[i]));
    return peak;
}

float AudioClip::Rms() const {
    std::size_t n = std::size_t(readyFrames() * channels_);
    if (n == 0) return 0.f;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) sum += double(data_[i]) * data_[i];
    return float(std::sqrt(sum / double(n)));
}

}  // namespace pk

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pk {

// Decoded or synthesised sound: interleaved float frames at the mixer's rate.
//
// A clip never changes once its frames are ready, so the audio thread reads it without a lock.
// Long clips (the music loops) may be filled in by a worker after start-up: `readyFrames` grows
// from 0 to `frames` and the mixer never reads past it, so a loop that is still being rendered
// starts a moment late instead of playing garbage.
class AudioClip : public std::enable_shared_from_this<AudioClip> {
  public:
    static constexpr int kSampleRate = 48000;

    AudioClip() = default;
    AudioClip(std::string name, int channels, std::vector<float> samples,
              int sampleRate = kSampleRate);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A clip whose frames arrive later through samples() and MarkReady(); starts silent.
    static std::shared_ptr<AudioClip> Reserve(std::string name, int channels, std::int64_t frames);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return sampleRate_; }
    std::int64_t frames() const { return frames_; }
    float length() const { return float(frames_) / float(sampleRate_); }
    std::int64_t readyFrames() const { return ready_.load(std::memory_order_acquire); }
    bool ready() const { return readyFrames() >= frames_; }

    const float* data() const { return data_; }
    // For the producer of a reserved clip: write frames below n, then MarkReady(n).
    float* samples() { return data_; }
    void MarkReady(std::int64_t n) { ready_.store(n, std::memory_order_release); }

    // Peak and root-mean-square level over the ready frames, for level checks.
    float Peak() const;
    float Rms() const;

  private:
    std::string name_;
    int channels_ = 1;
    int sampleRate_ = kSampleRate;
    std::int64_t frames_ = 0;
    std::vector<float> samples_;
    std::unique_ptr<float[]> reserved_;  // a reserved clip's frames, left unwritten until rendered
    float* data_ = nullptr;
    std::atomic<std::int64_t> ready_{0};
};

}  // namespace pk

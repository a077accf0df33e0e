#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioRing.hpp"

namespace pk {

// Decoded or synthesised sound: interleaved float frames at the mixer's rate.
//
// A clip never changes once its frames are ready, so the audio thread reads it without a lock.
// Long clips (the music loops) may be filled in by a worker after start-up: `readyFrames` grows
// from 0 to `frames` and the mixer never reads past it, so a loop that is still being rendered
// starts a moment late instead of playing garbage.
// Samples are floats, or 16-bit integers for the music (half the memory: a minute of stereo music
// is 11 MB instead of 23). A 16-bit clip keeps one scale per block of kScaleBlockFrames frames,
// so a quiet passage uses all 16 bits as well as a loud one, and its level can be set after its
// samples are stored (the music's level is known only once the whole tune is rendered).
enum class SampleFormat { Float, Int16 };

class AudioClip : public std::enable_shared_from_this<AudioClip> {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kScaleShift = 12;
    static constexpr int kScaleBlockFrames = 1 << kScaleShift;  // 85 ms

    AudioClip() = default;
    AudioClip(std::string name, int channels, std::vector<float> samples,
              int sampleRate = kSampleRate);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A clip whose frames arrive later through samples() (or samples16()) and MarkReady().
    static std::shared_ptr<AudioClip> Reserve(std::string name, int channels, std::int64_t frames,
                                              SampleFormat format = SampleFormat::Float);

    // A loop that is not stored: its frames are made while it plays, into `ring` (stereo), by a
    // producer of its own; `frames` is the loop's length. It is ready when the ring is.
    static std::shared_ptr<AudioClip> Streamed(std::string name, std::int64_t frames,
                                               std::shared_ptr<AudioRing> ring);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return sampleRate_; }
    std::int64_t frames() const { return frames_; }
    float length() const { return float(frames_) / float(sampleRate_); }
    std::int64_t readyFrames() const {
        if (ring_) return ring_->ready() ? frames_ : 0;
        return ready_.load(std::memory_order_acquire);
    }
    // A streamed clip's ring (none for a stored clip, whose frames are in data() or data16()).
    AudioRing* ring() const { return ring_.get(); }
    bool ready() const { return readyFrames() >= frames_; }

    SampleFormat format() const { return format_; }
    // Interleaved samples: data() of a float clip, data16() of a 16-bit one (the other is none).
    const float* data() const { return data_; }
    const std::int16_t* data16() const { return data16_; }
    // A 16-bit clip's scale for each block of kScaleBlockFrames (none for a float clip): frame f
    // reads data16()[f * channels + c] * blockScales()[f >> kScaleShift].
    const float* blockScales() const { return scales_.empty() ? nullptr : scales_.data(); }
    // One sample of a ready frame, whatever the format.
    float Sample(std::int64_t frame, int channel) const {
        std::int64_t i = frame * channels_ + channel;
        return data_ ? data_[i] : float(data16_[i]) * scales_[std::size_t(frame >> kScaleShift)];
    }
    // For the producer of a reserved clip: write frames below n, then MarkReady(n). Samples
    // written straight into samples16() are read at the default scale, 1/32768.
    float* samples() { return data_; }
    std::int16_t* samples16() { return data16_; }
    // Writes float frames into a reserved clip of either format from frame `at`. A 16-bit clip
    // gives each block the scale of its loudest sample, so it is written in whole blocks: `at` a
    // multiple of kScaleBlockFrames, and `frames` too unless the write reaches the clip's end.
    void Write(const float* interleaved, std::int64_t frames, std::int64_t at = 0);
    // Multiplies every sample by `gain`: before the frames are marked ready.
    void Scale(float gain);
    void MarkReady(std::int64_t n) { ready_.store(n, std::memory_order_release); }

    // Peak and root-mean-square level over the ready frames, for level checks (0 for a streamed
    // clip, which keeps no frames).
    float Peak() const;
    float Rms() const;

  private:
    std::string name_;
    int channels_ = 1;
    int sampleRate_ = kSampleRate;
    std::int64_t frames_ = 0;
    std::vector<float> samples_;
    SampleFormat format_ = SampleFormat::Float;
    std::unique_ptr<float[]> reserved_;  // a reserved clip's frames, left unwritten until rendered
    std::unique_ptr<std::int16_t[]> reserved16_;
    std::vector<float> scales_;  // a 16-bit clip's, per block
    std::shared_ptr<AudioRing> ring_;
    float* data_ = nullptr;
    std::int16_t* data16_ = nullptr;
    std::atomic<std::int64_t> ready_{0};
};

}  // namespace pk

#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioMixer.hpp"

namespace pk {

// Drives a mixer without a sound card: the headless runner advances it by each frame's time so
// voices start, fade and end as they would on a device, and tests may keep what it rendered.
class OfflineAudio {
  public:
    explicit OfflineAudio(AudioMixer& mixer = AudioMixer::Main(), bool record = false)
        : mixer_(mixer), record_(record) {}

    // Renders the frames that `seconds` of playback hold (fractions carry to the next call).
    void Advance(double seconds);
    // Everything rendered so far, interleaved stereo (only when recording).
    const std::vector<float>& recorded() const { return recorded_; }
    std::int64_t framesRendered() const { return frames_; }

  private:
    AudioMixer& mixer_;
    bool record_;
    double owed_ = 0.0;
    std::int64_t frames_ = 0;
    std::vector<float> buffer_;
    std::vector<float> recorded_;
};

}  // namespace pk

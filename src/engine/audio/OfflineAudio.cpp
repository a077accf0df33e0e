/*
 * Turns elapsed seconds into whole frames, pulled from the mixer in chunks its buffer can hold.
 */
#include "engine/audio/OfflineAudio.hpp"

#include <algorithm>

namespace pk {

void OfflineAudio::Advance(double seconds) {
    // Negated so that NaN returns here too.
    if (!(seconds > 0.0)) return;
    owed_ += seconds * AudioMixer::kSampleRate;
    auto n = std::int64_t(owed_);
    // With 800.5 owed, 800 are rendered and 0.5 waits.
    owed_ -= double(n);
    buffer_.resize(2 * AudioMixer::kBufferFrames);
    while (n > 0) {
        int chunk = int(std::min<std::int64_t>(n, AudioMixer::kBufferFrames));
        mixer_.Render(buffer_.data(), chunk);
        if (record_)
            recorded_.insert(recorded_.end(), buffer_.begin(), buffer_.begin() + 2 * chunk);
        frames_ += chunk;
        n -= chunk;
    }
}

}  // namespace pk

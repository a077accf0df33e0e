/*
 * Passes frames from one producer to one reader without a lock: Commit publishes samples with a
 * release store that the reader's acquire load pairs with, and Consume gives the space back the
 * same way.
 */
#include "engine/audio/AudioRing.hpp"

#include <algorithm>

namespace pk {

AudioRing::AudioRing(int capacityFrames) {
    std::int64_t n = 1;
    while (n < std::max(capacityFrames, 2)) n <<= 1;
    // A power of two lets a mask pick the slot: asking for 1000 frames gives 1024 and a mask of
    // 1023.
    mask_ = n - 1;
    buffer_.assign(std::size_t(2 * n), 0.f);
}

void AudioRing::Consume(std::int64_t frame) {
    const std::int64_t write = write_.load(std::memory_order_acquire);
    frame = std::min(frame, write);
    if (frame > read_.load(std::memory_order_relaxed))
        read_.store(frame, std::memory_order_release);
}

std::int64_t AudioRing::space() const {
    return capacity() -
           (write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
}

float* AudioRing::WritePointer(int& run) {
    const std::int64_t write = write_.load(std::memory_order_relaxed);
    const std::int64_t at = write & mask_;
    run = int(std::min<std::int64_t>(space(), capacity() - at));
    return buffer_.data() + 2 * at;
}

void AudioRing::Commit(int frames) {
    write_.store(write_.load(std::memory_order_relaxed) + frames, std::memory_order_release);
}

}  // namespace pk

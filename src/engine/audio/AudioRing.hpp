#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace pk {

// Stereo frames that are made while they play: a producer renders ahead into the ring, one reader
// (the mixer) reads behind it. Frames are counted from the start of the stream and never wrap; a
// frame stays readable from the moment it is committed until the reader consumes past it. Neither
// side waits for the other: a reader that catches up holds until more is there, a producer that
// finds the ring full comes back later.
class AudioRing {
  public:
    explicit AudioRing(int capacityFrames);

    int capacity() const { return int(mask_ + 1); }

    // The reader's side.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    std::int64_t readPosition() const { return read_.load(std::memory_order_relaxed); }
    std::int64_t writePosition() const { return write_.load(std::memory_order_acquire); }
    // A frame in [readPosition, writePosition): its two samples.
    const float* Frame(std::int64_t frame) const { return buffer_.data() + 2 * (frame & mask_); }
    // Frames before `frame` may be written over.
    void Consume(std::int64_t frame);

    // The producer's side.
    std::int64_t space() const;
    // Where the next frames go: at most `run` of them lie one after another before the ring
    // wraps.
    float* WritePointer(int& run);
    void Commit(int frames);
    void MarkReady() { ready_.store(true, std::memory_order_release); }

  private:
    std::vector<float> buffer_;
    std::int64_t mask_ = 0;
    std::atomic<std::int64_t> read_{0}, write_{0};
    std::atomic<bool> ready_{false};
};

}  // namespace pk

#pragma once

#include <cstdint>

namespace pk {

// The frame clock every component reads. There is one scene at a time, so the clock is global,
// like the engine's own: the scene advances it once per frame before any handler runs.
class Time {
  public:
    // Seconds of game time since the previous frame (scaled, capped for stalled frames).
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    // Seconds of game time since the scene started; double so long sessions keep precision.
    static double time() { return time_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0.f ? 0.f : s; }
    static std::int64_t frameCount() { return frameCount_; }

    // Frame-rate policy, held here and applied by the platform's loop.
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static int vSyncCount() { return vSyncCount_; }
    static void SetVSyncCount(int n) { vSyncCount_ = n; }

    // Tests and the headless runner use a fixed frame time so that runs are reproducible.
    static bool fixedFrameTime() { return fixedFrameTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedFrameTime(bool on, float dt = 1.f / 90.f) {
        fixedFrameTime_ = on;
        fixedDeltaTime_ = dt;
    }

    // A frame that stalled (a breakpoint, a dragged window) counts as at most this long.
    static constexpr float kMaxFrameTime = 0.25f;

    // Called by the scene at the start of each frame with the measured real frame time.
    static void Advance(float realSeconds);
    static void Reset();

  private:
    static inline float deltaTime_ = 0.f;
    static inline float unscaledDeltaTime_ = 0.f;
    static inline double time_ = 0.0;
    static inline float timeScale_ = 1.f;
    static inline std::int64_t frameCount_ = 0;
    static inline int targetFrameRate_ = 90;
    static inline int vSyncCount_ = 0;
    static inline bool fixedFrameTime_ = false;
    static inline float fixedDeltaTime_ = 1.f / 90.f;
};

}  // namespace pk

/*
 * Advances the game clock once per frame, keeping an unscaled step beside the scaled one that game
 * time is summed from.
 */
#include "engine/scene/Time.hpp"

#include <algorithm>

namespace pk {

void Time::Advance(float realSeconds) {
    float dt = fixedFrameTime_ ? fixedDeltaTime_ : std::clamp(realSeconds, 0.f, kMaxFrameTime);
    unscaledDeltaTime_ = dt;
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::Reset() {
    deltaTime_ = 0.f;
    unscaledDeltaTime_ = 0.f;
    time_ = 0.0;
    timeScale_ = 1.f;
    frameCount_ = 0;
}

}  // namespace pk

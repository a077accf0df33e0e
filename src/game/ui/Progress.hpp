#pragma once

#include "engine/scene/Time.hpp"

namespace pk {

// One step of the progress loop shared by every motion of the interface: p grows by the frame
// time over the duration. A duration of zero or less finishes at the next step instead of
// dividing by zero (or running backwards forever).
inline float AdvanceProgress(float p, float duration) {
    if (!(duration > 0.f)) return 1.f;
    return p + Time::deltaTime() / duration;
}

}  // namespace pk

#pragma once

#include <functional>

#include "engine/math/Curve.hpp"
#include "engine/math/Vec.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Routine.hpp"

namespace pk {

// A progress easing: maps a progress in [0, 1] to the share of the way covered.
using EasingFunction = std::function<float(float)>;

// Moves of an object's local position, each a routine that follows the progress loop: the first
// state lands in the frame the move starts, the final one in the frame the progress reaches 1.
// A move whose object goes away ends quietly.
class QuorTween {
  public:
    // Linear move from `start` to `target` over `time` seconds.
    static Routine Move(GameObject* mover, Vec3 start, Vec3 target, float time);
    // The same with `easing` applied to the progress (no easing moves linearly).
    static Routine Move(GameObject* mover, Vec3 start, Vec3 target, float time,
                        EasingFunction easing);
    // Towards another object's local position, read anew in every frame.
    static Routine Move(GameObject* mover, Vec3 start, GameObject* target, float time,
                        EasingFunction easing);
    // A hop: from `startPos` towards `startPos` + (0, amount) as the curve says, and back to
    // `startPos` at the end.
    static Routine MoveY(GameObject* mover, Vec3 startPos, float amount, AnimationCurve curve,
                         float time);
};

}  // namespace pk

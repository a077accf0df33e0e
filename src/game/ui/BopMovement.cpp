/*
 * Moves the object by a sine-scaled, pixel-rounded offset, recomputed from `startPoint` each frame
 * so rounding never accumulates.
 */
#include "game/ui/BopMovement.hpp"

#include <cmath>

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/QuorMath.hpp"

namespace pk {

void BopMovement::OnEnable() {
    StartRoutine(routine, Bop());
}

Routine BopMovement::Bop() {
    for (;;) {
        auto now = static_cast<float>(Time::time());
        // At speed 1 a full swing takes 4π, about 12.6 seconds.
        Vec3 offset = movementOffset * std::sin(now * speed * 0.5f);
        transform().localPosition = startPoint + QuorMath::RoundVectorToPixel(offset);
        co_await NextFrame();
    }
}

}  // namespace pk

/*
 * Starts the loop afresh on each enable, because turning the object off ends it.
 */
#include "game/ui/SimpleAnimation.hpp"

namespace pk {

void SimpleAnimation::OnEnable() {
    SetAnimation(animation, animation, nullptr, 100, 100);
}

}  // namespace pk

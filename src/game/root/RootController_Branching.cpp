// Sprouting: sub-roots, alternative sub-roots and radicelles. The timers and the dig sound already
// ask for sprouts; the sprouts themselves come with branching, so for now no attempt sprouts.
#include "game/root/RootController.hpp"

namespace pk {

void RootController::Split(bool force, float degrees) {
    (void)force;
    (void)degrees;
}

void RootController::SplitRadicelle() {}

}  // namespace pk

/*
 * Copies the target line's points, sorting order and widened width multiplier each frame, while
 * both lines exist.
 */
#include "game/ui/LineCopier.hpp"

namespace pk {

void LineCopier::Update() {
    LineRenderer* to = self.get();
    LineRenderer* from = target.get();
    if (!to || !from) return;
    to->SetPositions(from->positions);
    to->widthMultiplier = from->widthMultiplier + width;
    to->sortingOrder = from->sortingOrder;
}

}  // namespace pk

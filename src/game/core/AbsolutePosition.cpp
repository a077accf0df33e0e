/*
 * Recomputes the position on each update, so the object follows camera and screen changes.
 */
#include "game/core/AbsolutePosition.hpp"

#include "engine/scene/GameObject.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/core/QuorMath.hpp"

namespace pk {

void AbsolutePosition::Update() {
    CameraManager* cm = GM::Cam();
    if (!cm) return;
    Vec2 screen = QuorMath::AbsoluteToScreen(position);
    Vec3 world = cm->ScreenToWorldPoint({screen.x, screen.y, 0.f});
    // The offset is added after rounding, so it is not snapped itself.
    transform().localPosition = QuorMath::RoundVectorToPixel(world) + pixelOffset;
}

}  // namespace pk

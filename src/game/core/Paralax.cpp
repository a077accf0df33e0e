/*
 * Places a background layer each frame directly from the camera rig's position, so no error builds
 * up.
 */
#include "game/core/Paralax.hpp"

#include "engine/scene/GameObject.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/core/QuorMath.hpp"

namespace pk {

void Paralax::Update() {
    CameraManager* cm = GM::Cam();
    if (!cm) return;
    Vec3 rig = cm->transform().position();
    Vec3 own = transform().position();
    // With ratio 4, a rig at x 10 gives 2.5 before the offset.
    transform().SetPosition(
        {QuorMath::RoundToPixel(rig.x / ratio) + offset.x, offset.y - rig.y, own.z});
}

}  // namespace pk

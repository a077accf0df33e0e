#include "game/root/PlayerControllerFollowMouse.hpp"

#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootServices.hpp"

namespace pk {

Camera* PlayerControllerFollowMouse::ScreenCamera() const {
    CameraManager* cams = GM::Cam();
    if (cams && cams->cam) return cams->cam;
    return Camera::main();
}

void PlayerControllerFollowMouse::Update() {
    PlayerController* controller = RootServices::Steering();
    Camera* cam = ScreenCamera();
    if (!controller || !cam) return;

    // Measured from the screen camera, so the direction runs from the screen's centre to the
    // pointer wherever the camera rig has travelled.
    const Vec3 pointer = cam->ScreenToWorldPoint(Input::MousePosition());
    const Vec2 fromCentre = pointer.xy() - cam->transform().position().xy();
    controller->direction = fromCentre.Normalized();

    if (Input::GetMouseButton(0) || Input::touchCount() > 0) {
        // A press over an on-screen button is the button's, not the root's.
        Collider* blocker =
            holdingMask ? Physics::OverlapPoint(scene(), pointer.xy(), holdingMask) : nullptr;
        if (blocker)
            controller->Holding = false;
        else
            controller->Holding = !(skillInventoryOpen && skillInventoryOpen());
    } else {
        controller->Holding = false;
    }
}

}  // namespace pk

#include "game/root/PlayerControllerVirtualJoystick.hpp"

#include "engine/input/EventDispatcher.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootServices.hpp"

namespace pk {
namespace {

Vec2 ClampLength(Vec2 v, float maxLength) {
    const float len = v.Length();
    return len > maxLength && len > 0.f ? v * (maxLength / len) : v;
}

}  // namespace

Camera* PlayerControllerVirtualJoystick::ScreenCamera() const {
    CameraManager* cams = GM::Cam();
    if (cams && cams->cam) return cams->cam;
    return Camera::main();
}

Vec2 PlayerControllerVirtualJoystick::PointerOnScreenPlane(Vec2 screenPixels) const {
    Camera* cam = ScreenCamera();
    return cam ? cam->ScreenToWorldPoint(screenPixels).xy() : screenPixels;
}

void PlayerControllerVirtualJoystick::OnPointerDown(const PointerEventData& e) {
    QuorInteractable::OnPointerDown(e);
    if (!Holding) {
        // A press well away from the stick brings the stick under the finger; a press close to
        // it leaves it where it is, so the finger can start steering at once.
        const Vec2 pointer = PointerOnScreenPlane(e.position);
        const Vec3 centre = transform().position();
        if ((pointer - centre.xy()).Length() >= 1.5f * joystickRadius)
            transform().SetPosition(Vec3{pointer.x, pointer.y, centre.z});
    }
    Holding = true;
}

void PlayerControllerVirtualJoystick::OnPointerUp(const PointerEventData& e) {
    QuorInteractable::OnPointerUp(e);
    Release(true);
}

void PlayerControllerVirtualJoystick::Release(bool zeroDirection) {
    // Letting go of the stick zeroes the direction once; the root keeps its speed and slows.
    if (zeroDirection && Holding)
        if (PlayerController* controller = RootServices::Steering()) controller->direction = Vec2{};
    Holding = false;
    if (knob) knob->transform().localPosition = Vec3{};
}

void PlayerControllerVirtualJoystick::OnDisable() {
    // Hidden mid-press (the player no longer steers a root): the release will never reach it.
    // The direction is left alone; nobody steers while the input is hidden.
    Release(false);
}

void PlayerControllerVirtualJoystick::Update() {
    // Interface input switched off mid-press (a screen transition): the dispatcher forgets the
    // press and sends no release, so the stick lets go itself rather than stay held.
    if (EventDispatcher* d = EventDispatcher::current(); Holding && d && !d->enabled())
        Release(true);
    PlayerController* controller = RootServices::Steering();
    if (!Holding) {
        // The direction is the follow-pointer's while the stick is not held: a press elsewhere
        // on the screen steers toward the pointer.
        if (knob) knob->transform().localPosition = Vec3{};
        return;
    }
    const Vec2 offset = PointerOnScreenPlane(Input::MousePosition()) - transform().position().xy();
    if (controller) controller->direction = ClampLength(offset, joystickRadius).Normalized();
    if (knob) {
        const Vec3 keepDepth{0.f, 0.f, knob->transform().localPosition.z};
        if (Horizontal)
            knob->transform().localPosition =
                keepDepth + Vec3{ClampLength(offset, runThreshold).x, 0.f, 0.f};
        else
            knob->transform().localPosition = keepDepth + Vec3(ClampLength(offset, joystickRadius));
    }
}

}  // namespace pk

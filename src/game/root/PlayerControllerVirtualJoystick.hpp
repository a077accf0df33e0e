#pragma once

#include "engine/math/Vec.hpp"
#include "game/ui/QuorInteractable.hpp"

namespace pk {

class Camera;
class SpriteRenderer;

// An on-screen stick that recentres under the finger and writes the steering direction from the
// knob's offset while it is held. It never sets PlayerController.Holding: growth under the stick
// relies on the follow-pointer component for that, and while the stick is not held the direction
// is the follow-pointer's too, so a press anywhere steers. It takes presses and releases on its
// own screen area (the collider on its object), as every pointer control does, and lets go by
// itself when interface input is switched off or it is hidden mid-press.
class PlayerControllerVirtualJoystick : public QuorInteractable {
  public:
    SpriteRenderer* border = nullptr;
    SpriteRenderer* knob = nullptr;
    // Knob travel radius in screen-camera units.
    float joystickRadius = 0.3f;
    // The knob moves horizontally only.
    bool Horizontal = true;
    SpriteRenderer* joystickOmni = nullptr;
    // The stick itself is pressed (not the player's Holding).
    bool Holding = false;
    // How far the knob travels sideways in horizontal mode: the avatar's run threshold.
    float runThreshold = 0.1f;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void Release(bool zeroDirection);
    Camera* ScreenCamera() const;
    Vec2 PointerOnScreenPlane(Vec2 screenPixels) const;
};

}  // namespace pk

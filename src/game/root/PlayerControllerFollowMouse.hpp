#pragma once

#include <cstdint>

#include "engine/scene/Component.hpp"

namespace pk {

class Camera;

// Steering by pointer position: the direction runs from the centre of the screen to the pointer,
// and the player holds while the pointer is pressed over open play area.
class PlayerControllerFollowMouse : public Component {
  public:
    // Objects under the pointer on these layers (on-screen buttons) block holding.
    std::uint32_t holdingMask = 0;

    // Whether the skill inventory panel is open (pressing then steers nothing). The inventory
    // installs it; none means it does not exist.
    static inline bool (*skillInventoryOpen)() = nullptr;

  protected:
    void Update() override;

  private:
    Camera* ScreenCamera() const;
};

}  // namespace pk

#pragma once

#include "engine/scene/Component.hpp"

namespace pk {

class EventDispatcher;  // engine/input

// Switches interface input on and off: while off, no pointer event reaches any interface control
// or the virtual joystick.
class InputManager : public Component {
  public:
    EventDispatcher* eventSystem = nullptr;

    void Enable();
    void Disable();
    bool Enabled() const { return enabled_; }

  private:
    bool enabled_ = true;
};

}  // namespace pk

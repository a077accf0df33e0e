#include "game/core/InputManager.hpp"

#include "engine/input/EventDispatcher.hpp"

namespace pk {

void InputManager::Enable() {
    enabled_ = true;
    if (eventSystem) eventSystem->SetEnabled(true);
}

void InputManager::Disable() {
    enabled_ = false;
    if (eventSystem) eventSystem->SetEnabled(false);
}

}  // namespace pk

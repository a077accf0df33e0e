#include "game/core/InputManager.hpp"

namespace pk {

void InputManager::Enable() {
    enabled_ = true;
}

void InputManager::Disable() {
    enabled_ = false;
}

}  // namespace pk

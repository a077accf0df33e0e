#include "game/core/InputManager.hpp"

#include "engine/input/EventDispatcher.hpp"

namespace pk {

namespace {
// The dispatcher is made by the runner with the scene; a manager built before it finds it late.
EventDispatcher* Dispatcher(EventDispatcher*& cached) {
    if (!cached) cached = EventDispatcher::current();
    return cached;
}
}  // namespace

void InputManager::Enable() {
    enabled_ = true;
    if (auto* d = Dispatcher(eventSystem)) d->SetEnabled(true);
}

void InputManager::Disable() {
    enabled_ = false;
    if (auto* d = Dispatcher(eventSystem)) d->SetEnabled(false);
}

}  // namespace pk

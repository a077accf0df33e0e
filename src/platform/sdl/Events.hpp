#pragma once

#include "engine/input/Key.hpp"

union SDL_Event;

namespace pk::platform {

class Display;

// SDL events to the engine: the pointer (mouse, or the first finger; the mouse events SDL makes
// up for touches are dropped), keys and typed text to Input, window size to the Display, focus
// and background to Application::SetPaused, quit to Application::Quit. F11 and Alt+Enter switch
// fullscreen.
class EventPump {
  public:
    explicit EventPump(Display& display) : display_(display) {}
    // Handles every waiting event. Call after Input::BeginFrame.
    void Poll();
    void Handle(const SDL_Event& e);

  private:
    Display& display_;
    long long finger_ = -1;  // the finger that is the pointer, or -1
};

Key KeyFromSdl(int sdlKeycode);

}  // namespace pk::platform

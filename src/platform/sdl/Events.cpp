/*
 * Drains SDL's event queue and turns what it finds into engine input and application state. Poll
 * hands each waiting event to Handle, which shows it to the display first and then converts it:
 * positions become screen pixels with y up, keycodes go through KeyFromSdl, and the results are
 * pushed to Input. What Handle remembers from one event to the next is which finger holds the
 * pointer, so that the motion and lift of other fingers can be told apart from it.
 */
#include "platform/sdl/Events.hpp"

#include <SDL.h>

#include "engine/input/Input.hpp"
#include "engine/render/Screen.hpp"
#include "engine/storage/Application.hpp"
#include "platform/sdl/Display.hpp"

namespace pk::platform {

Key KeyFromSdl(int k) {
    // The three ranges are mapped by offset, so Key must list its letters, digits and function
    // keys in the same unbroken order as SDL: SDLK_c is SDLK_a + 2 and becomes Key::A + 2.
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;  // Android's back button
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_BACKQUOTE:
            return Key::BackQuote;
        case SDLK_MINUS:
            return Key::Minus;
        case SDLK_EQUALS:
            return Key::Equals;
        case SDLK_PERIOD:
            return Key::Period;
        case SDLK_COMMA:
            return Key::Comma;
        case SDLK_SLASH:
            return Key::Slash;
        case SDLK_SEMICOLON:
            return Key::Semicolon;
        case SDLK_QUOTE:
            return Key::Quote;
        case SDLK_LEFTBRACKET:
            return Key::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return Key::RightBracket;
        case SDLK_BACKSLASH:
            return Key::Backslash;
        // Keys without a mapping, the keypad digits among them, end here, and Handle still passes
        // the resulting None on to Input.
        default:
            return Key::None;
    }
}

void EventPump::Poll() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

void EventPump::Handle(const SDL_Event& e) {
    // Must come before the conversions below, which read the display's scale and the screen size:
    // they then see whatever this event changed there.
    display_.HandleEvent(e);
    // Window points to screen pixels, y up from the bottom.
    auto fromWindow = [&](int x, int y) {
        // With a scale of 2 and a screen 1920 pixels high, the window point (100, 50) becomes
        // (200, 1820).
        float px = x * display_.pointScaleX();
        float py = y * display_.pointScaleY();
        return Vec2{px, static_cast<float>(Screen::height()) - py};
    };
    // SDL gives finger positions as fractions of the window from its top left, so no point scale
    // is applied: (0.25, 0.25) on a 1080 by 1920 screen becomes (270, 1440).
    auto fromFinger = [&](float fx, float fy) {
        return Vec2{fx * Screen::width(), (1.f - fy) * Screen::height()};
    };
    switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            Application::SetPaused(true);
            Input::Reset();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Application::SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    Application::SetPaused(true);
                    Input::Reset();
                    // The lift may never be reported once the window has lost focus. If the old id
                    // stayed, every later touch would be ignored as a second finger.
                    finger_ = -1;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    Application::SetPaused(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // A touch already arrives as finger events, so its made-up mouse event would push the
            // same press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Input::PushPointer(
                {e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up,
                 fromWindow(e.button.x, e.button.y), false});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::PushPointer({PointerAction::Move, fromWindow(e.motion.x, e.motion.y), false});
            break;
        case SDL_FINGERDOWN:
            if (finger_ != -1) break;  // one pointer: later fingers are ignored
            finger_ = static_cast<long long>(e.tfinger.fingerId);
            Input::PushPointer({PointerAction::Down, fromFinger(e.tfinger.x, e.tfinger.y), true});
            break;
        case SDL_FINGERMOTION:
            if (static_cast<long long>(e.tfinger.fingerId) != finger_) break;
            Input::PushPointer({PointerAction::Move, fromFinger(e.tfinger.x, e.tfinger.y), true});
            break;
        case SDL_FINGERUP:
            if (static_cast<long long>(e.tfinger.fingerId) != finger_) break;
            // Frees the pointer for the next touch. A second finger still resting on the screen
            // does not inherit it: its id does not match -1, so it has to lift and land again.
            finger_ = -1;
            Input::PushPointer({PointerAction::Up, fromFinger(e.tfinger.x, e.tfinger.y), true});
            break;
        case SDL_KEYDOWN: {
            // SDL repeats the key-down while a key is held; only the first one counts as a press.
            if (e.key.repeat) break;
            SDL_Keycode k = e.key.keysym.sym;
            bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            // Handled before Input sees the key, so Alt+Enter does not also act as Return in the
            // game.
            if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
                display_.ToggleFullscreen();
                break;
            }
            Input::PressKey(KeyFromSdl(k));
            break;
        }
        case SDL_KEYUP:
            // Not filtered like presses are: a release can reach Input without a press before it,
            // as after F11.
            Input::ReleaseKey(KeyFromSdl(e.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            Input::AddText(e.text.text);
            break;
        default:
            break;
    }
}

}  // namespace pk::platform

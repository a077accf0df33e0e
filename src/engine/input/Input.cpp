/*
 * Keeps the state of one pointer and a set of keys, fed by the platform and polled by the rest of
 * the program. BeginFrame has to come first in a frame, as it clears what lasts a single frame;
 * PushPointer, PressKey and ReleaseKey then record changes for the getters to read. Held state
 * carries over until a release or Reset.
 */
#include "engine/input/Input.hpp"

#include <bitset>

namespace pk {

namespace {
constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
std::bitset<kKeys> gHeld, gDown, gUp;

// Slot 0 is that of Key::None, so a value outside the table lands there and not past the end of
// the bitsets.
std::size_t Index(Key k) {
    auto i = static_cast<std::size_t>(k);
    return i < kKeys ? i : 0;
}
}  // namespace

bool Input::GetKey(Key k) {
    return k != Key::None && gHeld[Index(k)];
}
bool Input::GetKeyDown(Key k) {
    return k != Key::None && gDown[Index(k)];
}
bool Input::GetKeyUp(Key k) {
    return k != Key::None && gUp[Index(k)];
}

Touch Input::GetTouch(int) {
    Touch t;
    t.position = mousePosition_;
    t.deltaPosition = touchDelta_;
    t.phase = touchPhase_;
    return t;
}

void Input::BeginFrame() {
    pressedThisFrame_ = false;
    releasedThisFrame_ = false;
    anyKeyDown_ = false;
    inputString_.clear();
    samples_.clear();
    gDown.reset();
    gUp.reset();
    touchDelta_ = {};
    if (touching_ && (touchPhase_ == TouchPhase::Began || touchPhase_ == TouchPhase::Moved))
        touchPhase_ = TouchPhase::Stationary;
    // Ended stays readable for one whole frame; the finger is dropped only at the next BeginFrame.
    if (touchPhase_ == TouchPhase::Ended) touching_ = false;
}

void Input::PushPointer(PointerSample s) {
    Vec2 before = mousePosition_;
    mousePosition_ = s.position;
    switch (s.action) {
        case PointerAction::Down:
            held_ = true;
            pressedThisFrame_ = true;
            if (s.touch) {
                touching_ = true;
                touchPhase_ = TouchPhase::Began;
                touchStart_ = s.position;
            }
            break;
        case PointerAction::Move:
            if (s.touch && touching_) {
                // Moves add up within a frame: steps of 3 and 4 pixels give 7. The jump to where a
                // finger lands is left out, since Down adds nothing.
                touchDelta_ += s.position - before;
                // Began outlasts moves made in the same frame, so a reader still sees the touch
                // start.
                if (touchPhase_ != TouchPhase::Began) touchPhase_ = TouchPhase::Moved;
            }
            break;
        case PointerAction::Up:
            if (held_) releasedThisFrame_ = true;
            held_ = false;
            if (s.touch && touching_) touchPhase_ = TouchPhase::Ended;
            break;
    }
    samples_.push_back(s);
}

void Input::PressKey(Key k) {
    if (k == Key::None) return;
    std::size_t i = Index(k);
    // A repeated press of a held key is not a new one, so gDown is set once per hold.
    if (!gHeld[i]) {
        gDown[i] = true;
        anyKeyDown_ = true;
    }
    gHeld[i] = true;
}

void Input::ReleaseKey(Key k) {
    if (k == Key::None) return;
    std::size_t i = Index(k);
    if (gHeld[i]) gUp[i] = true;
    gHeld[i] = false;
}

void Input::Reset() {
    gHeld.reset();
    gDown.reset();
    gUp.reset();
    held_ = false;
    pressedThisFrame_ = false;
    releasedThisFrame_ = false;
    touching_ = false;
    touchPhase_ = TouchPhase::Ended;
    anyKeyDown_ = false;
    inputString_.clear();
    samples_.clear();
}

}  // namespace pk

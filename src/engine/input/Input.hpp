#pragma once

#include <string>
#include <vector>

#include "engine/input/Key.hpp"
#include "engine/math/Vec.hpp"

namespace pk {

enum class PointerAction { Down, Move, Up };

// One change of the pointer as the platform saw it, in screen pixels (origin bottom left, y up).
struct PointerSample {
    PointerAction action = PointerAction::Move;
    Vec2 position;
    bool touch = false;  // from a finger rather than the mouse
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// The pointer and keys as of this frame. There is one pointer: the mouse, or the finger on a
// touch screen (which also moves the "mouse" position, so steering code reads one thing).
// Button 0 is the primary button or the finger.
class Input {
  public:
    static Vec2 MousePosition() { return mousePosition_; }
    static bool GetMouseButton(int button) { return button == 0 && held_; }
    static bool GetMouseButtonDown(int button) { return button == 0 && pressedThisFrame_; }
    static bool GetMouseButtonUp(int button) { return button == 0 && releasedThisFrame_; }

    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);
    static bool anyKeyDown() { return anyKeyDown_; }
    // Characters typed this frame (for the developer console).
    static const std::string& inputString() { return inputString_; }

    static int touchCount() { return touching_ ? 1 : 0; }
    static Touch GetTouch(int index);

    // This frame's pointer changes in order; the event dispatcher reads them.
    static const std::vector<PointerSample>& pointerSamples() { return samples_; }

    // --- fed by the platform (and by the headless runner's script) ---
    // Starts a new frame: forgets the previous frame's presses, releases, samples and text.
    static void BeginFrame();
    static void PushPointer(PointerSample s);
    static void PressKey(Key k);
    static void ReleaseKey(Key k);
    static void AddText(const std::string& utf8) { inputString_ += utf8; }
    // Everything released and forgotten (focus lost, new scene).
    static void Reset();

  private:
    static inline Vec2 mousePosition_;
    static inline bool held_ = false;
    static inline bool pressedThisFrame_ = false;
    static inline bool releasedThisFrame_ = false;
    static inline bool touching_ = false;
    static inline Vec2 touchStart_;
    static inline Vec2 touchDelta_;
    static inline TouchPhase touchPhase_ = TouchPhase::Ended;
    static inline bool anyKeyDown_ = false;
    static inline std::string inputString_;
    static inline std::vector<PointerSample> samples_;
};

}  // namespace pk

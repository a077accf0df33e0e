#pragma once

namespace pk {

// The size of what the player sees, in pixels of the window's drawable area (or of the headless
// target). Screen positions in the engine are in these pixels with the origin at the BOTTOM
// LEFT and y up, as the game's screen-space code expects; the platform converts from SDL.
class Screen {
  public:
    static int width() { return width_; }
    static int height() { return height_; }
    static bool landscape() { return width_ > height_; }
    // Set by the platform when the window opens or resizes.
    static void SetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

  private:
    static inline int width_ = 540;
    static inline int height_ = 960;
};

}  // namespace pk

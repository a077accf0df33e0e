#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"

namespace pk {

struct IntSize {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const IntSize&) const = default;
};

// Where the picture at the reference resolution lands in the window: the largest whole-number
// scale that fits (a fractional one below 1 when the window is smaller than the picture),
// centred, with bars on the sides left over.
struct Letterbox {
    float scale = 1.f;
    int offsetX = 0;  // left bar width, in window pixels
    int offsetY = 0;  // top bar height
    int width = 0;    // size of the scaled picture
    int height = 0;

    static Letterbox Fit(int screenW, int screenH, IntSize reference);
};

// An orthographic camera drawing into the pixel-perfect render target. It looks along +z at the
// plane z = 0 from its object's position; 100 pixels per world unit, so a portrait view of
// 270 x 480 pixels shows 2.7 x 4.8 units. Cameras draw in order of `depth`, each clearing first
// when `clear` is set, and each draws the renderers whose layer is in its `cullingMask`.
class Camera : public Component {
  public:
    Camera();
    ~Camera() override;

    float pixelsPerUnit = 100.f;
    IntSize referencePortrait{270, 480};
    IntSize referenceLandscape{480, 270};
    int depth = 0;
    std::uint32_t cullingMask = ~0u;
    bool clear = true;
    Color backgroundColor = Color::Black();
    // The camera the screen is read through (pointer conversion); the first live one wins.
    bool isMain = true;
    // Sub-pixel smoothing: the main camera's picture is shown shifted by this much (world units),
    // in whole window pixels, so a view that moves by whole art pixels can still glide at
    // higher window scales. Pointer conversion follows the shift.
    Vec2 displayOffset;

    // The shift of the shown picture in window pixels (x right, y down) for a letterbox.
    Vec2 DisplayShift(const Letterbox& box) const;

    // The reference resolution for the screen's current orientation.
    IntSize referenceResolution() const;
    // Half the view height in world units.
    float orthographicSize() const { return referenceResolution().y / pixelsPerUnit * 0.5f; }
    Vec2 viewSize() const;  // world units

    // Screen pixels (origin bottom left, y up) to the play plane (z = 0) and back, through the
    // letterbox the window shows.
    Vec3 ScreenToWorldPoint(Vec2 screenPixels) const;
    Vec2 WorldToScreenPoint(Vec3 world) const;
    // Fractions of the picture itself (0 to 1 from its bottom left, bars excluded) to the play
    // plane and back: what screen-pinned interface wants on a screen with bars.
    Vec3 ViewportToWorldPoint(Vec2 viewport) const;
    Vec2 WorldToViewportPoint(Vec3 world) const;
    // World to pixels of the render target (origin top left, y down), as renderers draw.
    Vec2 WorldToTargetPoint(Vec3 world) const {
        if (!drawing_) return WorldToTargetPointNow(world);
        return {(world.x - drawPosition_.x) * pixelsPerUnit + drawHalf_.x,
                drawHalf_.y - (world.y - drawPosition_.y) * pixelsPerUnit};
    }
    // While a frame is drawn the camera holds still: its world position is worked out once for
    // every point the renderers convert (it walks the camera's parents otherwise).
    void BeginDrawing();
    void EndDrawing() { drawing_ = false; }

    // The first live camera marked `isMain`, else the first live camera, else none.
    static Camera* main();
    // Every live camera, in drawing order.
    static std::vector<Camera*> allCameras();

  private:
    // The same, working out where the camera stands and the picture's size.
    Vec2 WorldToTargetPointNow(Vec3 world) const;

    std::uint64_t order_;
    Vec3 drawPosition_;
    Vec2 drawHalf_;  // half the reference resolution while drawing
    bool drawing_ = false;
};

}  // namespace pk

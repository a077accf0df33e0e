#pragma once

#include "engine/assets/Sprite.hpp"
#include "engine/math/Color.hpp"
#include "engine/render/Renderer.hpp"

namespace pk {

// A sprite sheet region drawn at its pivot, tinted by `color`. With `size` zero it shows at its
// own size; otherwise it is stretched to `size` (world units), repeated to fill it when `tiled`
// (whole copies from the bottom left, the last ones cut), or, when `sliced` and the sprite has
// nine-slice borders, drawn with its corners at their own size and its edges and middle
// stretched (panels, buttons). Flips mirror about the pivot.
class SpriteRenderer final : public Renderer {
  public:
    SpriteRenderer() { HasNoFrameHooks(); }

    const Sprite* sprite = nullptr;
    Color color = Color::White();
    Vec2 size;  // world units; zero = the sprite's own size
    bool tiled = false;
    bool sliced = false;
    bool flipX = false;
    bool flipY = false;

    // The drawn size in world units (before the object's scale).
    Vec2 DrawnSize() const;
    // The drawn rectangle in local units, relative to the object's origin: {min, max}.
    void LocalBounds(Vec2& min, Vec2& max) const;

    void Draw(DrawContext& ctx) override;
    bool DrawsNothing() const override {
        return !sprite || !sprite->sheet || sprite->width <= 0 || sprite->height <= 0;
    }
};

}  // namespace pk

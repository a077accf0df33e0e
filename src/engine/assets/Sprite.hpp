#pragma once

#include <memory>
#include <string>

#include "engine/assets/Image.hpp"
#include "engine/math/Vec.hpp"

namespace pk {

// Nine-slice margins in pixels: the strips along each edge that keep their size when a panel or
// a button is drawn larger. All zero for a sprite that is not meant to be sliced.
struct SpriteBorder {
    int left = 0, bottom = 0, right = 0, top = 0;
    bool any() const { return left || bottom || right || top; }
};

// A named region of a sprite sheet. Sizes are in pixels of the sheet; at 100 pixels per world
// unit a sprite of w pixels is w / 100 units wide. The pivot is a fraction of the region from its
// bottom left ((0.5, 0.5) is the centre).
struct Sprite {
    std::string name;
    std::shared_ptr<const Image> sheet;
    int x = 0, y = 0, width = 0, height = 0;  // region in the sheet, y from the top
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.f;
    SpriteBorder border;

    Vec2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};

}  // namespace pk

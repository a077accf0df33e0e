#pragma once

#include <memory>
#include <string>

#include "engine/assets/Image.hpp"
#include "engine/math/Vec.hpp"

namespace pk {

// A named region of a sprite sheet. Sizes are in pixels of the sheet; at 100 pixels per world
// unit a sprite of w pixels is w / 100 units wide. The pivot is a fraction of the region from its
// bottom left ((0.5, 0.5) is the centre).
struct Sprite {
    std::string name;
    std::shared_ptr<const Image> sheet;
    int x = 0, y = 0, width = 0, height = 0;  // region in the sheet, y from the top
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.f;

    Vec2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};

}  // namespace pk

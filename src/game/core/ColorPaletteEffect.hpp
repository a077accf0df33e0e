#pragma once

#include <vector>

#include "engine/math/Color.hpp"
#include "engine/scene/Component.hpp"

namespace pk {

struct Image;

// Maps every finished frame to the game's palette: each pixel becomes the nearest palette colour.
// Off by default (the art is drawn in the palette already); the renderer calls Apply when it is
// enabled.
class ColorPaletteEffect : public Component {
  public:
    std::vector<Color> effectMaterial;  // the palette the frame is mapped to

    void Apply(Image& frame) const;

  protected:
    void Awake() override { SetEnabled(false); }
};

}  // namespace pk

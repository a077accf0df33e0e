#pragma once

#include <vector>

#include "engine/math/Color.hpp"
#include "engine/render/FrameEffect.hpp"

namespace pk {

struct Image;

// Maps every finished frame to the game's palette: each pixel becomes the nearest palette colour.
// Off by default (the art is drawn in the palette already); while enabled, the renderer runs it
// on each finished frame.
class ColorPaletteEffect : public FrameEffect {
  public:
    std::vector<Color> effectMaterial;  // the palette the frame is mapped to

    void Apply(Image& frame) const;
    void ApplyToFrame(Image& frame) override { Apply(frame); }

  protected:
    void Awake() override { SetEnabled(false); }
};

}  // namespace pk

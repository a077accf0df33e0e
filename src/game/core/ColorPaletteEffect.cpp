/*
 * Recolours an image in place, giving each pixel the palette entry with the smallest squared RGB
 * distance.
 */
#include "game/core/ColorPaletteEffect.hpp"

#include <limits>

#include "engine/assets/Image.hpp"

namespace pk {

void ColorPaletteEffect::Apply(Image& frame) const {
    // An empty palette leaves the image as it was; front() below needs at least one entry.
    if (effectMaterial.empty()) return;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            std::uint8_t* px = frame.At(x, y);
            int best = std::numeric_limits<int>::max();
            const Color* pick = &effectMaterial.front();
            for (const Color& c : effectMaterial) {
                // Adding 0.5 rounds to the nearest byte: a channel of 0.5 becomes 128.
                int dr = px[0] - static_cast<int>(c.r * 255.f + 0.5f);
                int dg = px[1] - static_cast<int>(c.g * 255.f + 0.5f);
                int db = px[2] - static_cast<int>(c.b * 255.f + 0.5f);
                int d = dr * dr + dg * dg + db * db;
                // Strictly less, so on a tie the earlier entry wins.
                if (d < best) {
                    best = d;
                    pick = &c;
                }
            }
            px[0] = static_cast<std::uint8_t>(pick->r * 255.f + 0.5f);
            px[1] = static_cast<std::uint8_t>(pick->g * 255.f + 0.5f);
            px[2] = static_cast<std::uint8_t>(pick->b * 255.f + 0.5f);
        }
    }
    // Raised once per call, even when no pixel changed colour.
    ++frame.version;
}

}  // namespace pk

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pk {

// An RGBA8 picture in memory, rows from the top. Sprite sheets, the font and screenshots are
// Images; the renderer uploads them to textures when first drawn.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, RGBA
    // Bumped whenever pixels change, so the renderer knows to upload again.
    std::uint64_t version = 0;
    // Empty, or 2 per row: the first texel and one past the last texel of the row that hold
    // anything (first >= last: an empty row); what lies outside is fully transparent.
    std::vector<std::uint16_t> rowSpans;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}

    std::uint8_t* At(int x, int y) {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    const std::uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

}  // namespace pk

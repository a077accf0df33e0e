#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pk {

// What a renderer works out from an image's pixels and keeps with the image (the software
// canvas: which texels are opaque). The renderer tells its own by `kind` and checks it against
// the image's version and address itself: a copy of an image shares it until then.
struct ImageCache {
    explicit ImageCache(const void* k) : kind(k) {}
    virtual ~ImageCache() = default;
    const void* kind;
};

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
    // Not part of the picture: see ImageCache.
    mutable std::shared_ptr<ImageCache> cache;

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

#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Image.hpp"
#include "engine/render/DrawList.hpp"

namespace pk::platform {

// The picture drawn on the CPU at the reference resolution: the renderer of the headless runner
// and of a window that has no graphics card. It draws a frame's draw list straight into memory,
// so a frame costs about the pixels it covers rather than a fixed price per triangle.
//
// What it draws is what SDL's renderers draw, by one rule throughout: a pixel belongs to a
// triangle when its centre lies inside (on an edge: the top and left edges own it), texture
// coordinates are sampled at pixel centres with nearest texels, the vertex colour multiplies the
// texel, and colour is blended over the picture by its alpha. Two triangles making a rectangle
// whose sides run along the axes and whose corners share one colour (every sprite, letter,
// particle and pixel span) are drawn as that rectangle: rows filled or copied at once, a texel
// of full alpha copied, one of none skipped.
class SoftwareCanvas {
  public:
    // Clears and draws `list` into a picture of its target size.
    void Draw(const DrawList& list);

    int width() const { return width_; }
    int height() const { return height_; }
    // The picture, top row first, one word per pixel holding its R, G, B and A bytes in that
    // order in memory (the layout of Image).
    const std::uint32_t* pixels() const { return pixels_.data(); }
    std::uint32_t* pixels() { return pixels_.data(); }

    void CopyTo(Image& out) const;
    // The picture replaced by `in` (the same size), as frame effects hand it back.
    void CopyFrom(const Image& in);

  private:
    struct Corner {
        std::int32_t x, y;  // target pixels in 1/256ths
        std::uint32_t color;
        float u, v;
    };
    void Resize(int w, int h);
    void Fill(std::uint32_t rgba);
    bool TryRect(const Corner& a, const Corner& b, const Corner& c, const Corner& d,
                 const Image* tex);
    void FillRect(int x0, int y0, int x1, int y1, std::uint32_t color);
    void Triangle(const Corner& a, const Corner& b, const Corner& c, const Image* tex);

    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::vector<Corner> corners_;       // the list's vertices, converted once per frame
    std::vector<std::int32_t> texelX_;  // per column of a textured rectangle
};

}  // namespace pk::platform

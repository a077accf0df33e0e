#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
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
//
// Runs of such rectangles that are opaque or empty texel by texel (the pieces of root bodies,
// the soil, most sprites) are drawn last to first, each pixel written once by the topmost thing
// that covers it: what is drawn is what painting them in order draws, without painting the
// hundreds of roots that lie under one another. Anything see-through ends such a run and is
// blended in its turn.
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
    // Which texels of a texture are opaque and which are partly see-through, a bit per texel,
    // kept with the image and worked out again whenever its version changes.
    struct TexelBits : ImageCache {
        TexelBits();
        const Image* image = nullptr;  // the image it was worked out for
        std::uint64_t version = 0;
        int width = 0, height = 0;
        int words = 0;   // per row
        int stride = 0;  // words from one row to the next
        bool anyPartial = false;
        std::vector<std::uint64_t> opaque, partial;  // partial: empty when there are none
        // Parts of the texture asked about (x | y << 16 | width << 32 | height << 48): whether
        // they hold no partly see-through texel.
        mutable std::unordered_map<std::uint64_t, bool> noSoftTexels;
        // Likewise, whether they are opaque throughout.
        mutable std::unordered_map<std::uint64_t, bool> allOpaque;
        // Whether every texel of the part [tx0, tx0 + w) x [ty0, ty0 + h) has its bit in `rows`
        // set (`set`), or none has; looked at once a part and kept in `judged`.
        bool Judged(std::unordered_map<std::uint64_t, bool>& judged,
                    const std::vector<std::uint64_t>& rows, bool set, int tx0, int ty0, int w,
                    int h) const;
    };
    // A rectangle on whole pixels, its texels (if any) one to one, that is opaque or empty
    // wherever it lies: drawn later, last to first.
    struct Cover {
        int x0, y0, x1, y1;
        const Image* tex;       // none: a flat colour
        const TexelBits* bits;  // of tex
        int tx0, ty0;           // the texel at (x0, y0)
        std::uint32_t color;
    };
    enum class RectKind { NotRect, Nothing, Drawn, Cover };
    void Resize(int w, int h);
    void Fill(std::uint32_t rgba);
    // `probe`: only says what the rectangle is, drawing nothing.
    RectKind TryRect(const Corner& a, const Corner& b, const Corner& c, const Corner& d,
                     const std::shared_ptr<const Image>& texture, Cover& cover, bool probe = false);
    // A large rectangle of opaque texels only, and where it comes in the drawing order.
    struct Solid {
        std::uint64_t at;  // command << 32 | first index
        int x0, y0, x1, y1;
    };
    void FindSolids(const DrawList& list);
    // Whether solids drawn from `from` on hide the whole picture.
    bool PictureBuried(std::uint64_t from);
    // Whether the shape at `at` lies wholly under a solid drawn after it.
    bool Buried(std::uint64_t at, const Corner* const* corners, int n);
    void FillRect(int x0, int y0, int x1, int y1, std::uint32_t color);
    void Triangle(const Corner& a, const Corner& b, const Corner& c, const Image* tex);
    static const TexelBits& BitsOf(const Image& img);
    void DrawCovers();
    void DrawCover(const Cover& c, bool mark);
    bool DrawNarrowCover(const Cover& c, int kFirst, int kLast, const std::uint64_t* range);
    bool Hidden(const Cover& c) const;
    void MarkFullTiles(const Cover& c);

    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::vector<Corner> corners_;       // the list's vertices, converted once per frame
    std::vector<std::int32_t> texelX_;  // per column of a textured rectangle
    std::vector<Cover> covers_;         // waiting to be drawn, in drawing order
    std::vector<Solid> solids_;         // this frame's, in drawing order
    std::size_t nextSolid_ = 0;
    std::vector<std::pair<int, int>> bands_;  // rows of the full-width solids             // the
                                              // first drawn after the shape at hand
    std::vector<std::uint64_t> covered_;      // a bit per pixel already written by a later cover
    int coveredWords_ = 0;                    // per row
    std::vector<std::uint64_t> wordRange_;    // per word of a cover's rows: its bits inside
    // A bit per tile of the picture every pixel of which is written by a later cover.
    std::vector<std::uint64_t> fullTiles_;
    int tileWords_ = 0;  // per row of tiles
};

}  // namespace pk::platform

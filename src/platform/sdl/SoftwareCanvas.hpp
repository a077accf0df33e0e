#pragma once

#include <atomic>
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
//
// A frame is drawn in two steps: the list is first read into what is to be painted (the runs of
// covers, the blends, the triangles, each with the rows it reaches), which is then painted band
// of rows by band. No band reads or writes another's pixels, so on a processor with two cores
// the lower band is painted beside the upper one, and the picture is the same however the rows
// are shared out.
class SoftwareCanvas {
  public:
    SoftwareCanvas();
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // Clears and draws `list` into a picture of its target size.
    void Draw(const DrawList& list);
    // The same, painted band by band on this thread, a band ending at each of `edges` (rows,
    // multiples of 8 in increasing order; the last band ends at the bottom).
    void Draw(const DrawList& list, const std::vector<int>& edges);
    // How many threads paint a frame: 1, or 2 (the default where the processor has two cores).
    void SetThreads(int threads);
    int threads() const { return threads_; }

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
    // A rectangle of texels that is not a cover, blended row by row.
    struct Textured {
        int x0, y0, x1, y1;
        const Image* tex;
        int tx0, ty0;     // the texel at (x0, y0)
        bool run;         // columns one texel apart; otherwise each column's texel in texelX_
        bool rowsInStep;  // rows one texel apart; otherwise worked out from startV and stepV
        std::uint32_t mod;
        std::size_t columns;  // where in texelX_ its columns' texels begin
        double startV, stepV;
    };
    struct Tri {
        int i0, i1, i2;  // corners
        const Image* tex;
    };
    // What is to be painted, in drawing order, and the rows it may write.
    struct Op {
        enum class Kind : std::uint8_t { Fill, Covers, Flat, Textured, Triangle };
        Kind kind;
        int y0, y1;
        std::uint32_t first, last;  // Covers: covers_[first, last); Textured, Triangle: the record
        std::uint32_t color;        // Fill, Flat
        int x0, x1;                 // Flat
    };
    // A band's own working memory, on cache lines of its own (the two are written at once from
    // two cores).
    struct alignas(64) Band {
        int r0 = 0, r1 = 0;
        std::vector<std::uint64_t> wordRange;  // per word of a cover's rows: its bits inside
        // The covers reaching the band's rows, in drawing order (none: look at them all), and
        // the first of them not yet painted.
        const std::vector<std::uint32_t>* covers = nullptr;
        std::size_t nextCover = 0;
    };
    struct Helper;
    void Plan(const DrawList& list);
    // `offered`: the other core has been offered the frame already.
    void Paint(bool offered);
    void PaintStrips(Band& band, bool fromBelow);
    void PaintBand(Band& band);
    void CloseCovers();
    // Each strip's covers listed, where there are strips.
    void SortCovers();
    void Weigh(int y0, int y1, std::int64_t perRow);
    void Resize(int w, int h);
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
    void Triangle(const Corner& a, const Corner& b, const Corner& c, const Image* tex, int r0,
                  int r1);
    void PaintTextured(const Textured& t, int r0, int r1);
    void AddFlat(int x0, int y0, int x1, int y1, std::uint32_t color);
    static const TexelBits& BitsOf(const Image& img);
    void DrawCovers(const Op& op, Band& band);
    void DrawCover(const Cover& c, bool mark, Band& band);
    bool DrawNarrowCover(const Cover& c, int y0, int y1, int kFirst, int kLast,
                         const std::uint64_t* range);
    bool Hidden(const Cover& c, int r0, int r1) const;
    void MarkFullTiles(const Cover& c, int r0, int r1);

    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::vector<Corner> corners_;       // the list's vertices, converted once per frame
    std::vector<std::int32_t> texelX_;  // per column of the textured rectangles not in step
    std::vector<Cover> covers_;         // this frame's, in drawing order
    std::size_t coversFrom_ = 0;        // the first of the run not yet closed
    std::vector<Op> ops_;
    std::vector<Textured> textured_;
    std::vector<Tri> tris_;
    // Roughly what painting each row of tiles costs, to share the rows out evenly; worked out
    // from what each thing adds to the rows it reaches from the first on (and takes away after
    // the last).
    std::vector<std::int64_t> weight_;
    std::vector<std::int64_t> rowWeight_;
    Band bands_[2];                            // this thread's, the other core's
    std::vector<std::pair<int, int>> strips_;  // rows [first, second), painted by either
    std::vector<std::vector<std::uint32_t>> stripCovers_;  // per strip: the covers reaching it
    std::vector<std::uint32_t> stripOfTiles_;              // per row of tiles
    // The strips not yet taken: [low word, high word).
    std::atomic<std::uint64_t> untaken_{0};
    int threads_ = 1;
    bool shared_ = false;  // whether the last frame was
    std::unique_ptr<Helper> helper_;
    std::vector<Solid> solids_;  // this frame's, in drawing order
    std::size_t nextSolid_ = 0;
    std::vector<std::pair<int, int>> fullWidth_;  // rows of the full-width solids
    std::vector<std::uint64_t> covered_;  // a bit per pixel already written by a later cover
    int coveredWords_ = 0;                // per row
    // A bit per tile of the picture every pixel of which is written by a later cover; each row
    // of tiles on cache lines of its own, so that two bands never share one.
    std::vector<std::uint64_t> fullTiles_;
    std::size_t tilesAt_ = 0;  // the first word on a line's edge
    int tileWords_ = 0;        // per row of tiles
};

}  // namespace pk::platform

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Image.hpp"
#include "engine/math/Vec.hpp"

namespace pk {

// Laying a line's pieces down as pixels (LineRenderer's rasteriser). A piece of a line is an
// image of the pixels whose nearest stretch of line is one of the piece's own strokes; its
// neighbours' strokes near it are laid too, claiming the pixels nearer to them without drawing
// them, so the pieces of a line meet without seams. Everything is in world pixels (x right,
// y down); the image's top left texel is world pixel (x0, y0).

// The tones of a drawn body, as indices into LineStroke::tone.
enum LineTone : std::uint8_t { kToneDark = 0, kToneBody = 1, kToneLit = 2 };

// A straight stretch of line with its look.
struct LineStroke {
    Vec2 a, b;
    float r = 0.f;  // half-width, pixels (0: nothing drawn)
    std::uint32_t rim = 0;
    std::uint32_t tone[3] = {0, 0, 0};  // RGBA as bytes in memory, by LineTone
    bool own = false;                   // the piece's own, or a neighbour's that only claims
    // Cut square at a (b): the line's own first (last) point, on a plain line.
    bool squareA = false, squareB = false;

    // The same stroke to the bit: it lays down the same texels.
    bool operator==(const LineStroke& o) const;
};

// How the strokes of a line are laid: the rim round bodies (0: a plain line in flat colours).
struct LineLaying {
    float outline = 0.f;
    // A piece larger than kClipTexels is laid down only around this (world pixels: x0, y0,
    // x1, y1), with kClipMargin more on each side.
    int view[4] = {0, 0, 0, 0};
};

// A laid piece: its image and what it was laid from.
struct LinePiece {
    std::shared_ptr<Image> image = std::make_shared<Image>();
    std::shared_ptr<const Image> shown = image;  // the same, as the draw list takes it
    int x0 = 0, y0 = 0;                          // world pixel of the image's top left texel
    int w = 0, h = 0;      // the image's size, kept here so drawing need not look at the image
    bool clipped = false;  // laid down only inside `clip`
    int clip[4] = {0, 0, 0, 0};
    // The strokes the image was laid from (empty when it is not to be reused: clipped, or
    // never laid).
    std::vector<LineStroke> laid;
    float laidOutline = 0.f;
    bool reusable = false;
};

constexpr std::size_t kClipTexels = std::size_t{1} << 20;
constexpr int kClipMargin = 64;

// Lays the piece down from `strokes` (its own and its neighbours', in order along the line).
// Where the image's place is unchanged only the texels within reach of strokes that differ from
// those it was laid from are laid again, which gives the very texels laying it all afresh gives.
// The image's version is bumped when its texels changed; returns whether they did.
bool LayLinePiece(LinePiece& piece, const std::vector<LineStroke>& strokes, const LineLaying& how);

// Forgets what the piece was laid from: the next lay lays all of it.
inline void ForgetLaid(LinePiece& piece) {
    piece.laid.clear();
    piece.reusable = false;
}

}  // namespace pk

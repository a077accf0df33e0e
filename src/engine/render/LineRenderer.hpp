#pragma once

#include <memory>
#include <vector>

#include "engine/math/Curve.hpp"
#include "engine/math/Gradient.hpp"
#include "engine/math/Vec.hpp"
#include "engine/render/Renderer.hpp"

namespace pk {

// A strip through points. Its width at a point is widthMultiplier x widthCurve(t) and its colour
// colorGradient(t), t being the distance along the line over its length (0 at the first point,
// 1 at the last). With a fixed-band gradient the bands change exactly where the keys say, not
// only at points, so a health gauge drawn as bands reads true at any point density.
//
// The line is drawn as pixels of the render target (the art's grid): each pixel whose centre lies
// within the half-width of the line is the line's, with round ends and joins. The width is kept
// to whole pixels (half-widths in steps of half a pixel), so a taper narrows a pixel at a time;
// a line one pixel wide or less is a one-pixel line, one pixel per step along its longer axis.
// The pixels are laid down on the CPU, a piece of the line at a time, into small images drawn as
// whole-pixel rectangles; a piece is laid down again only when something it shows has changed.
class LineRenderer final : public Renderer {
  public:
    LineRenderer();
    ~LineRenderer() override;

    std::vector<Vec3> positions;
    bool useWorldSpace = true;  // otherwise positions are in the object's local frame
    float widthMultiplier = 1.f;
    AnimationCurve widthCurve;  // default: constant 1
    Gradient colorGradient;     // default: white
    // A drawn body: an outline `outline` target pixels wide around the strip in a darker shade
    // of the colour under it (each band keeps its own hue, a fading band fades with it), and the
    // strip shaded as round, lit from the top left (a lit side, a shaded side). Off (0) for
    // plain lines, which are drawn in their flat colour.
    float outline = 0.f;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n);
    void SetPositions(const std::vector<Vec3>& pts) { positions = pts; }
    void SetPosition(int i, Vec3 p);
    Vec3 GetPosition(int i) const { return positions[static_cast<std::size_t>(i)]; }

    // Drops points that the line can do without: every removed point lies within `tolerance`
    // (world units) of the simplified line (Ramer-Douglas-Peucker). Ends are kept.
    void Simplify(float tolerance);

    // Total length in the line's own space.
    float Length() const;

    void Draw(DrawContext& ctx) override;

    // What the last Draw did: pieces drawn (inside the view) and of those, laid down again.
    struct PieceCounts {
        int drawn = 0;
        int redrawn = 0;
    };
    PieceCounts lastPieceCounts() const { return counts_; }

  private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
    PieceCounts counts_;
};

// The simplification on its own, for callers that keep their own point lists.
std::vector<Vec3> SimplifyPoints(const std::vector<Vec3>& points, float tolerance);

}  // namespace pk

#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/math/Curve.hpp"
#include "engine/math/Gradient.hpp"
#include "engine/math/Vec.hpp"
#include "engine/render/Renderer.hpp"

namespace pk {

// The points of a line: a list of Vec3 that also notes the first point that may have been
// written since the line was last drawn, so drawing compares the points from there on instead of
// all of them (a busy frame has hundreds of lines of hundreds of points). Every write goes through
// it: iterators only read, and a reference from the non-const operator[], front() or back()
// counts as a write when it is taken, so it is not to be kept and written to later.
class LinePoints {
  public:
    using value_type = Vec3;
    using size_type = std::size_t;
    using const_iterator = std::vector<Vec3>::const_iterator;
    using iterator = const_iterator;

    LinePoints() = default;
    LinePoints(std::initializer_list<Vec3> points) : points_(points) {}
    LinePoints(std::vector<Vec3> points) : points_(std::move(points)) {}  // NOLINT: a list is one
    LinePoints(const LinePoints& o) : points_(o.points_) {}
    LinePoints& operator=(const LinePoints& o) { return Replace(o.points_); }
    LinePoints& operator=(const std::vector<Vec3>& points) { return Replace(points); }
    LinePoints& operator=(std::vector<Vec3>&& points) {
        points_ = std::move(points);
        written_ = 0;
        return *this;
    }
    LinePoints& operator=(std::initializer_list<Vec3> points) {
        points_ = points;
        written_ = 0;
        return *this;
    }
    operator const std::vector<Vec3>&() const { return points_; }  // NOLINT
    const std::vector<Vec3>& vector() const { return points_; }

    std::size_t size() const { return points_.size(); }
    bool empty() const { return points_.empty(); }
    const_iterator begin() const { return points_.begin(); }
    const_iterator end() const { return points_.end(); }
    const Vec3* data() const { return points_.data(); }
    const Vec3& operator[](std::size_t i) const { return points_[i]; }
    const Vec3& front() const { return points_.front(); }
    const Vec3& back() const { return points_.back(); }

    Vec3& operator[](std::size_t i) {
        Wrote(i);
        return points_[i];
    }
    Vec3& front() {
        Wrote(0);
        return points_.front();
    }
    Vec3& back() {
        Wrote(points_.size() - 1);
        return points_.back();
    }
    void push_back(const Vec3& p) {
        Wrote(points_.size());
        points_.push_back(p);
    }
    void pop_back() {
        Wrote(points_.size() - 1);
        points_.pop_back();
    }
    void clear() {
        points_.clear();
        written_ = 0;
    }
    void resize(std::size_t n) {
        Wrote(std::min(n, points_.size()));
        points_.resize(n);
    }
    void reserve(std::size_t n) { points_.reserve(n); }
    const_iterator erase(const_iterator at) {
        Wrote(static_cast<std::size_t>(at - points_.cbegin()));
        return points_.erase(at);
    }
    const_iterator erase(const_iterator from, const_iterator to) {
        Wrote(static_cast<std::size_t>(from - points_.cbegin()));
        return points_.erase(from, to);
    }
    const_iterator insert(const_iterator at, const Vec3& p) {
        Wrote(static_cast<std::size_t>(at - points_.cbegin()));
        return points_.insert(at, p);
    }
    template <class It>
    void assign(It from, It to) {
        points_.assign(from, to);
        written_ = 0;
    }

    bool operator==(const LinePoints& o) const { return points_ == o.points_; }
    friend bool operator==(const LinePoints& a, const std::vector<Vec3>& b) {
        return a.points_ == b;
    }

    // The first point that may differ from when the line was last drawn (size() or more: none).
    std::size_t writtenFrom() const { return written_; }
    // Drawn: nothing written since.
    void Settle() { written_ = static_cast<std::size_t>(-1); }

  private:
    LinePoints& Replace(const std::vector<Vec3>& points) {
        if (&points != &points_) points_ = points;
        written_ = 0;
        return *this;
    }
    void Wrote(std::size_t i) { written_ = std::min(written_, i); }

    std::vector<Vec3> points_;
    std::size_t written_ = 0;
};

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

    LinePoints positions;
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

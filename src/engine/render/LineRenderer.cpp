#include "engine/render/LineRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/render/Camera.hpp"
#include "engine/render/LinePieces.hpp"
#include "engine/scene/GameObject.hpp"

namespace pk {

LineRenderer::LineRenderer() : widthCurve(AnimationCurve::Constant(1.f)) {
    HasNoFrameHooks();
}

LineRenderer::~LineRenderer() = default;

void LineRenderer::SetPositionCount(int n) {
    positions.resize(static_cast<std::size_t>(std::max(0, n)));
}

void LineRenderer::SetPosition(int i, Vec3 p) {
    if (i >= 0 && i < positionCount()) positions[static_cast<std::size_t>(i)] = p;
}

float LineRenderer::Length() const {
    float len = 0.f;
    for (std::size_t i = 1; i < positions.size(); ++i)
        len += Vec2::Distance(positions[i - 1], positions[i]);
    return len;
}

namespace {

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.SqrLength();
    if (len2 <= 0.f) return Vec2::Distance(p, a);
    float t = std::clamp(Vec2::Dot(p - a, ab) / len2, 0.f, 1.f);
    return Vec2::Distance(p, a + ab * t);
}

}  // namespace

std::vector<Vec3> SimplifyPoints(const std::vector<Vec3>& pts, float tolerance) {
    if (pts.size() < 3 || !(tolerance > 0.f)) return pts;
    std::vector<char> keep(pts.size(), 0);
    keep.front() = keep.back() = 1;
    // An explicit stack: long roots have thousands of points.
    std::vector<std::pair<std::size_t, std::size_t>> stack{{0, pts.size() - 1}};
    while (!stack.empty()) {
        auto [first, last] = stack.back();
        stack.pop_back();
        float worst = 0.f;
        std::size_t index = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            float d = DistanceToSegment(pts[i], pts[first], pts[last]);
            if (d > worst) worst = d, index = i;
        }
        if (worst > tolerance) {
            keep[index] = 1;
            stack.push_back({first, index});
            stack.push_back({index, last});
        }
    }
    std::vector<Vec3> out;
    for (std::size_t i = 0; i < pts.size(); ++i)
        if (keep[i]) out.push_back(pts[i]);
    return out;
}

void LineRenderer::Simplify(float tolerance) {
    positions = SimplifyPoints(positions, tolerance);
}

// ---------------------------------------------------------------------------------------------
// Drawing. The line is laid down as pixels in "world pixels" (world units x pixelsPerUnit, y
// down), which the camera only shifts by whole pixels, so a piece laid down once stays right
// while the view moves. The line's points are split into pieces of kPiecePoints segments; each
// piece owns the pixels whose nearest stretch of line is one of its own (its neighbours' ends
// are taken into account but not drawn), so the pieces fit together without seams and a
// translucent line blends each pixel once. A piece is laid down again only when something that
// reaches its pixels has changed: its points or its neighbours', or the look (width, colour) of
// the stretch of line under it.

namespace {

constexpr std::size_t kPiecePoints = 32;
// Segments of one look that bend less than this (target pixels) are drawn as one.
constexpr float kMergeTolerance = 0.2f;
constexpr std::size_t kMergeMax = 32;
constexpr float kInf = std::numeric_limits<float>::infinity();

// The body's shades, from the colour under it.
constexpr float kRimShade = 0.45f;
constexpr float kDarkShade = 0.78f;
constexpr float kLitMix = 0.45f;  // toward white, so a pale band still shows its light side

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(
        static_cast<int>(static_cast<double>(std::clamp(v, 0.f, 1.f) * 255.f) + 0.5));
}

std::uint32_t Pack(Color c) {
    const std::uint8_t b[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    std::uint32_t out;
    std::memcpy(&out, b, 4);
    return out;
}

// Half-widths are whole half pixels, so the drawn width is a whole number of pixels; a line
// thinner than a quarter pixel is not drawn, anything thicker is at least one pixel.
float QuantiseHalfWidth(float r) {
    if (!(r >= 0.125f)) return 0.f;
    return std::max(0.5f, std::floor(r * 2.f + 0.5f) * 0.5f);
}

// The look of a stretch of line: from `from` (line units along it) to the next stretch.
struct Span {
    float from = 0.f;
    float r = 0.f;  // half-width, target pixels (0: nothing drawn)
    std::uint32_t rim = 0;
    std::uint32_t tone[3] = {0, 0, 0};

    bool SameLook(const Span& o) const {
        return r == o.r && rim == o.rim && tone[0] == o.tone[0] && tone[1] == o.tone[1] &&
               tone[2] == o.tone[2];
    }
};

struct Piece {
    LinePiece laid;
    float u[2] = {0.f, 0.f}, v[2] = {0.f, 0.f};  // its texture coordinates, left/right, top/bottom
    bool dirty = true;
    float bounds[4] = {0.f, 0.f, 0.f, 0.f};  // its points, world pixels: min x, min y, max x, max y
};

// Points of one look and one owner, from `start` in the list of points to the next run's start.
struct Run {
    std::size_t start = 0;
    int span = 0;
    bool own = false;
};

bool SameKeys(const std::vector<Keyframe>& a, const std::vector<Keyframe>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].time != b[i].time || a[i].value != b[i].value ||
            a[i].inTangent != b[i].inTangent || a[i].outTangent != b[i].outTangent)
            return false;
    return true;
}

bool SameGradient(const Gradient& a, const Gradient& b) {
    if (a.mode != b.mode || a.colorKeys.size() != b.colorKeys.size() ||
        a.alphaKeys.size() != b.alphaKeys.size())
        return false;
    for (std::size_t i = 0; i < a.colorKeys.size(); ++i)
        if (a.colorKeys[i].color != b.colorKeys[i].color ||
            a.colorKeys[i].time != b.colorKeys[i].time)
            return false;
    for (std::size_t i = 0; i < a.alphaKeys.size(); ++i)
        if (a.alphaKeys[i].alpha != b.alphaKeys[i].alpha ||
            a.alphaKeys[i].time != b.alphaKeys[i].time)
            return false;
    return true;
}

bool SameMatrix(const Affine2D& a, const Affine2D& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

// Where the half-width changes along the line: (t, half-width from t on), the first at t = 0.
void WidthSteps(const AnimationCurve& curve, float scale,
                std::vector<std::pair<float, float>>& out) {
    out.clear();
    auto at = [&](float t) { return QuantiseHalfWidth(curve.Evaluate(t) * scale); };
    float prev = at(0.f), prevT = 0.f;
    out.push_back({0.f, prev});
    constexpr int kSamples = 256;
    for (int i = 1; i <= kSamples && out.size() < 4096; ++i) {
        const float t = static_cast<float>(i) / kSamples;
        // Every change between the last sample and this one, each found by halving.
        while (at(t) != prev && out.size() < 4096) {
            float lo = prevT, hi = t;
            for (int k = 0; k < 14; ++k) {
                const float mid = 0.5f * (lo + hi);
                (at(mid) == prev ? lo : hi) = mid;
            }
            prev = at(hi);
            prevT = hi;
            out.push_back({hi, prev});
        }
        prevT = t;
    }
}

// The same, kept for the curves and widths lines were drawn with lately: the sprouts of a kind
// share their curve and width, and a width that pulses comes back to the values it had.
void CachedWidthSteps(const AnimationCurve& curve, float scale,
                      std::vector<std::pair<float, float>>& out) {
    struct Entry {
        std::vector<Keyframe> keys;
        float scale = 0.f;
        std::vector<std::pair<float, float>> steps;
    };
    constexpr std::size_t kKept = 32;
    thread_local std::vector<Entry> kept;
    thread_local std::size_t next = 0;
    for (const Entry& e : kept)
        if (e.scale == scale && SameKeys(e.keys, curve.keys)) {
            out = e.steps;
            return;
        }
    WidthSteps(curve, scale, out);
    Entry e{curve.keys, scale, out};
    if (kept.size() < kKept) {
        kept.push_back(std::move(e));
    } else {
        kept[next] = std::move(e);
        next = (next + 1) % kKept;
    }
}

// Where the colour changes along the line: (t, colour from t on), the first at t = 0.
void ColourSteps(const Gradient& g, float lengthPx, std::vector<std::pair<float, Color>>& out) {
    out.clear();
    std::vector<float> times{0.f};
    bool varies = false;
    if (g.mode == GradientMode::Fixed) {
        for (const auto& k : g.colorKeys)
            if (k.time > 0.f && k.time < 1.f) times.push_back(k.time);
        for (const auto& k : g.alphaKeys)
            if (k.time > 0.f && k.time < 1.f) times.push_back(k.time);
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
    } else {
        // Blended: a step of colour every two pixels or so, unless every key is the same.
        for (const auto& k : g.colorKeys) varies = varies || k.color != g.colorKeys[0].color;
        for (const auto& k : g.alphaKeys) varies = varies || k.alpha != g.alphaKeys[0].alpha;
        if (varies) {
            const int n = std::clamp(static_cast<int>(lengthPx * 0.5f) + 1, 1, 1024);
            for (int i = 1; i < n; ++i) times.push_back(static_cast<float>(i) / n);
        }
    }
    for (std::size_t i = 0; i < times.size(); ++i) {
        float sampleAt = times[i];
        if (varies) sampleAt = 0.5f * (times[i] + (i + 1 < times.size() ? times[i + 1] : 1.f));
        Color c = g.Evaluate(sampleAt);
        if (!out.empty() && out.back().second == c) continue;
        out.push_back({times[i], c});
    }
}

Span MakeSpan(float from, float r, Color c, bool shaded) {
    Span s;
    s.from = from;
    s.r = r;
    auto scaled = [&](float k) {
        return Color{std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a};
    };
    const std::uint32_t body = Pack(c);
    s.tone[kToneBody] = body;
    if (shaded) {
        s.rim = Pack(scaled(kRimShade));
        s.tone[kToneDark] = Pack(scaled(kDarkShade));
        s.tone[kToneLit] = Pack(Color{c.r + (1.f - c.r) * kLitMix, c.g + (1.f - c.g) * kLitMix,
                                      c.b + (1.f - c.b) * kLitMix, c.a});
    } else {
        s.rim = s.tone[kToneDark] = s.tone[kToneLit] = body;
    }
    return s;
}

// Along-line ranges (line units) where two looks differ.
void LookChanges(const std::vector<Span>& a, const std::vector<Span>& b,
                 std::vector<std::pair<float, float>>& out) {
    out.clear();
    std::size_t i = 0, j = 0;
    float x = -kInf;
    for (;;) {
        const float nextA = i + 1 < a.size() ? a[i + 1].from : kInf;
        const float nextB = j + 1 < b.size() ? b[j + 1].from : kInf;
        const float next = std::min(nextA, nextB);
        if (!a[i].SameLook(b[j])) {
            if (!out.empty() && out.back().second >= x)
                out.back().second = next;
            else
                out.push_back({x, next});
        }
        if (next == kInf) break;
        x = next;
        if (nextA == next) ++i;
        if (nextB == next) ++j;
    }
}

}  // namespace

struct LineRenderer::Cache {
    // What the pieces were laid down from.
    bool any = false;
    float ppu = 0.f;
    Affine2D m;
    float widthScale = 0.f;
    float outline = 0.f;
    std::vector<Vec3> positions;
    std::vector<Vec2> px;      // each point in world pixels (x right, y down)
    std::vector<float> along;  // each point's distance from the first, line units
    std::vector<Span> spans;
    std::vector<Piece> pieces;
    // The width steps, kept while the curve and the scale stay.
    std::vector<Keyframe> curveKeys;
    float stepScale = -1.f;
    std::vector<std::pair<float, float>> widthSteps;
    Gradient gradient;
    float gradientTotal = -1.f;
    float total = -1.f;
    std::vector<std::pair<float, Color>> colourSteps;

    std::vector<Span> nextSpans;
    std::vector<std::pair<float, float>> changes;
    std::vector<LineStroke> strokes;
    std::vector<Vec2> verts;
    std::vector<Run> runs;
};

void LineRenderer::Draw(DrawContext& ctx) {
    counts_ = {};
    const std::size_t n = positions.size();
    if (n < 2) return;
    if (!cache_) cache_ = std::make_unique<Cache>();
    Cache& c = *cache_;
    const Camera& cam = ctx.camera;
    const float ppu = cam.pixelsPerUnit;
    const Affine2D m = useWorldSpace ? Affine2D{} : WorldMatrixFor(ctx);
    // Local lines are scaled with their object; the width follows the larger axis, and the
    // reach of a change along the line is measured with the smaller.
    float widthScale = 1.f, minScale = 1.f;
    if (!useWorldSpace) {
        const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
        widthScale = std::max(sx, sy);
        minScale = std::min(sx, sy);
    }
    const float lineOutline = std::max(0.f, outline);
    const bool shaded = lineOutline > 0.f;

    // Everything again when the frame of the picture changed.
    const bool all = !c.any || c.ppu != ppu || !SameMatrix(c.m, m) || c.widthScale != widthScale ||
                     c.outline != lineOutline;
    c.any = true;
    c.ppu = ppu;
    c.m = m;
    c.widthScale = widthScale;
    c.outline = lineOutline;

    const std::vector<Vec3>& pts = positions.vector();  // read without counting as written
    // The first point that moved (or came or went): those before the first written since the
    // last draw are as they were.
    std::size_t first = 0;
    if (!all) {
        const std::size_t common = std::min(c.positions.size(), n);
        first = std::min(positions.writtenFrom(), common);
        constexpr std::size_t kBlock = 64;
        while (first < common) {
            const std::size_t len = std::min(kBlock, common - first);
            if (std::memcmp(&c.positions[first], &pts[first], len * sizeof(Vec3)) != 0) {
                while (std::memcmp(&c.positions[first], &pts[first], sizeof(Vec3)) == 0) ++first;
                break;
            }
            first += len;
        }
        if (first == common && c.positions.size() == n) first = n;
        // Cut short: the new last point ends the line now, so what lies round it changes.
        if (n < c.positions.size()) first = std::min(first, n - 1);
    }
    if (first < n || c.positions.size() != n) {
        c.positions.resize(n);
        std::copy(pts.begin() + static_cast<std::ptrdiff_t>(first), pts.end(),
                  c.positions.begin() + static_cast<std::ptrdiff_t>(first));
        c.px.resize(n);
        c.along.resize(n);
        for (std::size_t i = first; i < n; ++i) {
            const Vec3 w = m.Apply(pts[i]);
            c.px[i] = Vec2{w.x * ppu, -w.y * ppu};
            c.along[i] = i == 0 ? 0.f : c.along[i - 1] + Vec2::Distance(pts[i - 1], pts[i]);
        }
    }
    positions.Settle();  // the copy above is what was drawn
    const float total = c.along[n - 1];
    if (!(total > 0.f)) return;

    // The look along the line: width steps and colour steps, each from its own t.
    const float stepScale = 0.5f * widthMultiplier * ppu * widthScale;
    bool lookMoved = all || first < n || c.total != total;
    c.total = total;
    if (c.stepScale != stepScale || !SameKeys(c.curveKeys, widthCurve.keys)) {
        lookMoved = true;
        CachedWidthSteps(widthCurve, stepScale, c.widthSteps);
        c.stepScale = stepScale;
        c.curveKeys = widthCurve.keys;
    }
    const bool blended = colorGradient.mode == GradientMode::Blend;
    if (c.colourSteps.empty() || !SameGradient(c.gradient, colorGradient) ||
        (blended && c.gradientTotal != total)) {
        lookMoved = true;
        ColourSteps(colorGradient, total * ppu * widthScale, c.colourSteps);
        c.gradient = colorGradient;
        c.gradientTotal = total;
    }
    // Each step is placed on a whole pixel along the line (a width step on every fourth), so a
    // step that creeps as the line grows moves, and changes the pieces under it, a pixel at a
    // time.
    const float unitPx = ppu * minScale;
    auto snap = [&](float t, float gridPx) {
        const float at = t * total;
        if (!(unitPx > 0.f) || t <= 0.f) return t <= 0.f ? 0.f : at;
        const float g = gridPx / unitPx;
        return std::min(total, std::round(at / g) * g);
    };
    // The new look (unless it is the same as last time's, c.spans).
    std::vector<Span>& spans = c.nextSpans;
    spans.clear();
    if (lookMoved) {
        std::size_t i = 0, j = 0;
        float atW = 0.f, atC = 0.f;
        // Each colour's shades made once, whatever widths it is drawn at.
        std::size_t shadesOf = static_cast<std::size_t>(-1);
        Span shades;
        for (;;) {
            if (shadesOf != j) {
                shadesOf = j;
                shades = MakeSpan(0.f, 0.f, c.colourSteps[j].second, shaded);
            }
            Span s = shades;
            s.from = std::max(atW, atC);
            s.r = c.widthSteps[i].second;
            if (!spans.empty() && spans.back().from >= s.from) spans.pop_back();
            if (spans.empty() || !spans.back().SameLook(s)) spans.push_back(s);
            const float nextW =
                i + 1 < c.widthSteps.size() ? snap(c.widthSteps[i + 1].first, 4.f) : kInf;
            const float nextC =
                j + 1 < c.colourSteps.size() ? snap(c.colourSteps[j + 1].first, 1.f) : kInf;
            if (nextW == kInf && nextC == kInf) break;
            if (nextW <= nextC) ++i, atW = nextW;
            if (nextC <= nextW) ++j, atC = nextC;
        }
        spans.front().from = 0.f;
    }
    float reachPx = 0.f;
    if (lookMoved)
        for (const Span& s : spans) reachPx = std::max(reachPx, s.r);
    for (const Span& s : c.spans) reachPx = std::max(reachPx, s.r);
    reachPx += lineOutline + 2.f;
    const float reach = unitPx > 0.f ? reachPx / unitPx : kInf;

    // Pieces: which need laying down again.
    const std::size_t pieceCount = (n - 1 + kPiecePoints - 1) / kPiecePoints;
    c.pieces.resize(pieceCount);
    auto pieceEnds = [&](std::size_t p) {
        const std::size_t a = p * kPiecePoints;
        return std::pair<std::size_t, std::size_t>{a, std::min(a + kPiecePoints, n - 1)};
    };
    auto markAlong = [&](float from, float to) {
        for (std::size_t p = 0; p < pieceCount; ++p) {
            auto [a, b] = pieceEnds(p);
            if (c.along[b] + reach >= from && c.along[a] - reach <= to) c.pieces[p].dirty = true;
        }
    };
    if (all) {
        for (Piece& p : c.pieces) p.dirty = true;
    } else {
        if (first < n || c.pieces.size() != pieceCount) {
            const std::size_t moved = first == 0 ? 0 : first - 1;
            markAlong(c.along[std::min(moved, n - 1)], kInf);
        }
        if (c.spans.empty()) {
            markAlong(-kInf, kInf);
        } else if (lookMoved) {
            LookChanges(c.spans, spans, c.changes);
            for (auto [from, to] : c.changes) markAlong(from, to);
        }
    }
    if (lookMoved) std::swap(c.spans, spans);
    if (first < n || all) {
        const std::size_t from = all || first == 0 ? 0 : (first - 1) / kPiecePoints;
        for (std::size_t p = from; p < pieceCount; ++p) {
            auto [a, b] = pieceEnds(p);
            float* bd = c.pieces[p].bounds;
            bd[0] = bd[2] = c.px[a].x;
            bd[1] = bd[3] = c.px[a].y;
            for (std::size_t i = a + 1; i <= b; ++i) {
                bd[0] = std::min(bd[0], c.px[i].x);
                bd[1] = std::min(bd[1], c.px[i].y);
                bd[2] = std::max(bd[2], c.px[i].x);
                bd[3] = std::max(bd[3], c.px[i].y);
            }
        }
    }

    // The view in world pixels; the camera places world pixels on whole target pixels.
    const Vec2 origin = cam.WorldToTargetPoint(Vec3{});
    const int ox = static_cast<int>(std::lround(origin.x));
    const int oy = static_cast<int>(std::lround(origin.y));
    const IntSize ref = cam.referenceResolution();
    const int view[4] = {-ox, -oy, -ox + ref.x, -oy + ref.y};

    // Lays a piece down: its own stretches and, for the pixels they share with them, its
    // neighbours' ends, which claim those pixels without drawing them.
    auto layDown = [&](Piece& piece, std::size_t p, const int(&view)[4]) {
        auto [a, b] = pieceEnds(p);
        std::size_t ca = a, cb = b;
        while (ca > 0 && c.along[a] - c.along[ca] < reach) --ca;
        while (cb < n - 1 && c.along[cb] - c.along[b] < reach) ++cb;
        // The stretches as runs of points of one look and one owner, then each run as few
        // straight strokes as stay within kMergeTolerance of it.
        std::vector<Vec2>& verts = c.verts;
        std::vector<Run>& runs = c.runs;
        verts.clear();
        runs.clear();
        auto addRange = [&](std::size_t from, std::size_t to, bool own) {
            std::size_t k = 0;
            for (std::size_t i = from; i < to; ++i) {
                const float la = c.along[i], lb = c.along[i + 1];
                if (!(lb > la)) continue;  // a repeated point
                while (k + 1 < c.spans.size() && c.spans[k + 1].from <= la) ++k;
                const Vec2 pa = c.px[i], pb = c.px[i + 1];
                auto begin = [&](Vec2 at, std::size_t span) {
                    if (runs.empty() || runs.back().span != static_cast<int>(span) ||
                        runs.back().own != own || !(verts.back() == at)) {
                        runs.push_back(Run{verts.size(), static_cast<int>(span), own});
                        verts.push_back(at);
                    }
                };
                begin(pa, k);
                while (k + 1 < c.spans.size() && c.spans[k + 1].from < lb) {
                    const float f = (c.spans[k + 1].from - la) / (lb - la);
                    const Vec2 mid = pa + (pb - pa) * f;
                    verts.push_back(mid);
                    ++k;
                    begin(mid, k);
                }
                verts.push_back(pb);
            }
        };
        addRange(ca, a, false);
        addRange(a, b, true);
        addRange(b, cb, false);
        std::vector<LineStroke>& strokes = c.strokes;
        strokes.clear();
        auto straight = [&](std::size_t i, std::size_t j) {
            const Vec2 p = verts[i], d = verts[j] - p;
            const float len = d.Length();
            const std::size_t n = j - i;
            const std::size_t probes[3] = {i + n / 4, i + n / 2, i + (3 * n) / 4};
            for (std::size_t q : probes) {
                if (q <= i || q >= j) continue;
                const Vec2 o = verts[q] - p;
                const float off = len > 1e-6f ? std::fabs(d.x * o.y - d.y * o.x) / len : o.Length();
                if (off > kMergeTolerance) return false;
            }
            return true;
        };
        for (std::size_t ri = 0; ri < runs.size(); ++ri) {
            const std::size_t first = runs[ri].start;
            const std::size_t last =
                ri + 1 < runs.size() ? runs[ri + 1].start - 1 : verts.size() - 1;
            for (std::size_t i = first; i < last;) {
                std::size_t step = std::min(last - i, kMergeMax);
                while (step > 1 && !straight(i, i + step)) step /= 2;
                const Span& look = c.spans[static_cast<std::size_t>(runs[ri].span)];
                LineStroke& s = strokes.emplace_back();
                s.a = verts[i];
                s.b = verts[i + step];
                s.r = look.r;
                s.rim = look.rim;
                std::copy(look.tone, look.tone + 3, s.tone);
                s.own = runs[ri].own;
                i += step;
            }
        }
        // A plain line ends square at its first and last point; a body ends round.
        if (!shaded && !strokes.empty()) {
            if (ca == 0) strokes.front().squareA = true;
            if (cb == n - 1) strokes.back().squareB = true;
        }

        const LineLaying how{lineOutline, {view[0], view[1], view[2], view[3]}};
        if (!LayLinePiece(piece.laid, strokes, how)) return false;
        piece.u[0] = TexelCoord(0, piece.laid.w);
        piece.u[1] = TexelCoord(piece.laid.w, piece.laid.w);
        piece.v[0] = TexelCoord(0, piece.laid.h);
        piece.v[1] = TexelCoord(piece.laid.h, piece.laid.h);
        return true;
    };

    thread_local std::vector<Vertex> quadCorners;
    thread_local std::vector<const std::shared_ptr<const Image>*> quadTextures;
    quadCorners.clear();
    quadTextures.clear();
    for (std::size_t p = 0; p < pieceCount; ++p) {
        Piece& piece = c.pieces[p];
        const float* bd = piece.bounds;
        if (bd[2] + reachPx < static_cast<float>(view[0]) ||
            bd[0] - reachPx > static_cast<float>(view[2]) ||
            bd[3] + reachPx < static_cast<float>(view[1]) ||
            bd[1] - reachPx > static_cast<float>(view[3]))
            continue;
        const LinePiece& laid = piece.laid;
        if (laid.clipped && (view[0] < laid.clip[0] || view[1] < laid.clip[1] ||
                             view[2] > laid.clip[2] || view[3] > laid.clip[3]))
            piece.dirty = true;
        ++counts_.drawn;
        if (piece.dirty) {
            piece.dirty = false;
            if (layDown(piece, p, view)) ++counts_.redrawn;
        }
        if (laid.w <= 0 || laid.h <= 0) continue;
        const int tx0 = laid.x0 + ox, ty0 = laid.y0 + oy;
        // Laid down round the view but wholly outside the picture: nothing of it shows.
        if (tx0 >= ref.x || ty0 >= ref.y || tx0 + laid.w <= 0 || ty0 + laid.h <= 0) continue;
        const float x0 = static_cast<float>(tx0), y0 = static_cast<float>(ty0);
        const float x1 = x0 + static_cast<float>(laid.w);
        const float y1 = y0 + static_cast<float>(laid.h);
        const float u0 = piece.u[0], u1 = piece.u[1], v0 = piece.v[0], v1 = piece.v[1];
        const Color white = Color::White();
        const Vertex q[4] = {{{x0, y1}, white, {u0, v1}},
                             {{x0, y0}, white, {u0, v0}},
                             {{x1, y0}, white, {u1, v0}},
                             {{x1, y1}, white, {u1, v1}}};
        if (material.shader) {
            Submit(ctx, laid.shown, q, 4, kQuadTris, 6);
            continue;
        }
        quadCorners.insert(quadCorners.end(), q, q + 4);
        quadTextures.push_back(&laid.shown);
    }
    // The pieces go into the draw list together.
    ctx.out.AddQuads(quadTextures.data(), quadCorners.data(), quadTextures.size());
}

}  // namespace pk

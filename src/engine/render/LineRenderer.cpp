#include "engine/render/LineRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.hpp"
#include "engine/scene/GameObject.hpp"

namespace pk {

LineRenderer::LineRenderer() : widthCurve(AnimationCurve::Constant(1.f)) {}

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

void LineRenderer::Draw(DrawContext& ctx) {
    if (positions.size() < 2) return;
    const Camera& cam = ctx.camera;
    Affine2D m = useWorldSpace ? Affine2D{} : transform().WorldMatrix();
    float ppu = cam.pixelsPerUnit;

    // Points in target pixels with their distance along the line (in the line's own space).
    // Kept from line to line: a busy frame draws hundreds of long roots.
    thread_local std::vector<Vec2> pts;
    thread_local std::vector<float> dist;
    pts.clear();
    dist.clear();
    float along = 0.f;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (i > 0) {
            float d = Vec2::Distance(positions[i - 1], positions[i]);
            if (d <= 0.f) continue;  // repeated points add nothing and have no direction
            along += d;
        }
        pts.push_back(cam.WorldToTargetPoint(m.Apply(positions[i])));
        dist.push_back(along);
    }
    if (pts.size() < 2 || along <= 0.f) return;
    float total = along;
    // Local lines are scaled with their object; the width follows the larger axis.
    float widthScale = 1.f;
    if (!useWorldSpace) {
        float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
        widthScale = std::max(sx, sy);
    }

    // Where fixed bands change (and where blended colours have their keys) the strip gets a cut,
    // so every band starts exactly at its key.
    std::vector<float> cuts;
    for (auto& k : colorGradient.colorKeys)
        if (k.time > 0.f && k.time < 1.f) cuts.push_back(k.time);
    for (auto& k : colorGradient.alphaKeys)
        if (k.time > 0.f && k.time < 1.f) cuts.push_back(k.time);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    bool bands = colorGradient.mode == GradientMode::Fixed;

    // Left normal of segment i -> i+1, in target pixels: each worked out once, as every point's
    // mitre reads two of them and every segment one.
    thread_local std::vector<Vec2> normals;
    normals.resize(pts.size() - 1);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2 d = (pts[i + 1] - pts[i]).Normalized();
        normals[i] = Vec2{-d.y, d.x};
    }
    auto normalOf = [&](std::size_t i) { return normals[i]; };
    // Half-width offset at point i: a mitre between its two segments, capped for sharp turns.
    auto offsetAt = [&](std::size_t i, float halfWidth) {
        std::size_t last = pts.size() - 1;
        if (i == 0) return normalOf(0) * halfWidth;
        if (i == last) return normalOf(last - 1) * halfWidth;
        Vec2 n0 = normalOf(i - 1), n1 = normalOf(i);
        Vec2 mid = (n0 + n1).Normalized();
        if (mid.SqrLength() == 0.f) return n1 * halfWidth;
        float cosHalf = Vec2::Dot(mid, n1);
        float scale = cosHalf > 0.5f ? 1.f / cosHalf : 2.f;
        return mid * (halfWidth * scale);
    };
    auto halfWidthAt = [&](float t) {
        return 0.5f * widthMultiplier * widthCurve.Evaluate(t) * ppu * widthScale;
    };

    struct Station {
        Vec2 left, right;
        float t;
    };
    // One lengthwise strip of the line: from `lo` to `hi` of the half-width across it (-1 the
    // right edge, 1 the left), its edges moved outward by `loPx` / `hiPx` target pixels, its
    // colour the gradient's passed through `shade`. The strips of an outlined line do not
    // overlap, so a translucent band (a death fade) blends each pixel once and keeps its colours.
    auto layer = [&](float lo, float hi, float loPx, float hiPx, auto shade) {
        auto emitQuad = [&](const Station& a, const Station& b) {
            Color ca, cb;
            if (bands) {
                ca = cb = shade(colorGradient.Evaluate((a.t + b.t) * 0.5f));
            } else {
                ca = shade(colorGradient.Evaluate(a.t));
                cb = shade(colorGradient.Evaluate(b.t));
            }
            Vertex q[4] = {
                {a.right, ca, {}}, {a.left, ca, {}}, {b.left, cb, {}}, {b.right, cb, {}}};
            Submit(ctx, nullptr, q, 4, kQuadTris, 6);
        };
        // `unit` is the (mitred) unit offset across the strip at that place.
        auto station = [&](Vec2 p, Vec2 unit, float t) {
            float hw = halfWidthAt(t);
            return Station{p + unit * (hw * hi + hiPx), p + unit * (hw * lo - loPx), t};
        };
        std::size_t cut = 0;
        Station prev = station(pts[0], offsetAt(0, 1.f), 0.f);
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            float t0 = dist[i] / total, t1 = dist[i + 1] / total;
            Vec2 n = normalOf(i);
            while (cut < cuts.size() && cuts[cut] <= t0) ++cut;
            // Cuts inside this segment: straight across it.
            while (cut < cuts.size() && cuts[cut] < t1) {
                float t = cuts[cut++];
                float f = (t - t0) / (t1 - t0);
                Station s = station(pts[i] + (pts[i + 1] - pts[i]) * f, n, t);
                emitQuad(prev, s);
                prev = s;
            }
            Station s = station(pts[i + 1], offsetAt(i + 1, 1.f), t1);
            emitQuad(prev, s);
            prev = s;
        }
    };
    auto same = [](Color c) { return c; };
    if (outline <= 0.f) {
        layer(-1.f, 1.f, 0.f, 0.f, same);
        return;
    }
    auto scaled = [](float k) {
        return [k](Color c) {
            return Color{std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k),
                         c.a};
        };
    };
    auto lit = [](Color c) {  // toward white, so a pale band still shows its light side
        return Color{c.r + (1.f - c.r) * 0.45f, c.g + (1.f - c.g) * 0.45f,
                     c.b + (1.f - c.b) * 0.45f, c.a};
    };
    layer(-1.f, -1.f, outline, 0.f, scaled(0.45f));  // the rim on the right
    layer(-1.f, -0.35f, 0.f, 0.f, scaled(0.78f));    // the side away from the light
    layer(-0.35f, 0.15f, 0.f, 0.f, same);            // the body
    layer(0.15f, 0.6f, 0.f, 0.f, lit);               // the lit side
    layer(0.6f, 1.f, 0.f, 0.f, same);
    layer(1.f, 1.f, 0.f, outline, scaled(0.45f));  // the rim on the left
}

}  // namespace pk

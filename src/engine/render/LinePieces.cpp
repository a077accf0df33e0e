#include "engine/render/LinePieces.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace pk {

bool LineStroke::operator==(const LineStroke& o) const {
    auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return same(a.x, o.a.x) && same(a.y, o.a.y) && same(b.x, o.b.x) && same(b.y, o.b.y) &&
           same(r, o.r) && rim == o.rim && tone[0] == o.tone[0] && tone[1] == o.tone[1] &&
           tone[2] == o.tone[2] && own == o.own && squareA == o.squareA && squareB == o.squareB;
}

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Shading of a round body lit from the top left (and from the front): across the body, u runs
// from -1 (its right edge, looking along the line) to 1 (its left edge). For a stretch whose left
// side faces the light by c (-|L| .. |L|), the brightness at u is c u + Lz sqrt(1 - u^2), a
// cosine around the brightest place; the tones are cut from it, so the lit strip moves smoothly
// across the body as the line turns.
constexpr int kToneDirs = 17;
constexpr int kToneSteps = 64;
constexpr float kLightSide = 0.70710678f;  // |L| in the picture's plane
constexpr float kLightFront = 0.70710678f;

struct ToneTable {
    std::uint8_t tone[kToneDirs][kToneSteps];
};

const ToneTable& Tones() {
    static const ToneTable table = [] {
        ToneTable t{};
        const float litHalfAngle = 20.f * 3.14159265f / 180.f;
        for (int k = 0; k < kToneDirs; ++k) {
            const float c = (2.f * static_cast<float>(k) / (kToneDirs - 1) - 1.f) * kLightSide;
            const float peak = std::sqrt(c * c + kLightFront * kLightFront);
            const float brightest = std::asin(c / peak);
            for (int i = 0; i < kToneSteps; ++i) {
                const float u = (static_cast<float>(i) + 0.5f) / kToneSteps * 2.f - 1.f;
                const float angle = std::asin(u);
                const float b = peak * std::cos(angle - brightest);
                t.tone[k][i] = b < 0.25f                                     ? kToneDark
                               : std::fabs(angle - brightest) < litHalfAngle ? kToneLit
                                                                             : kToneBody;
            }
        }
        return t;
    }();
    return table;
}

// Tones across a body by the square of u (kToneSteps steps from 0 to 1), for each side: the
// shading is read without a square root. Along each side the tone changes at most twice, so it
// is kept as runs: tone[0] below step at[0], tone[1] below at[1], tone[2] from there.
constexpr int kToneRuns = 3;
struct ToneRuns {
    std::uint8_t tone[kToneRuns] = {0, 0, 0};
    float at[kToneRuns - 1] = {kInf, kInf};
};
struct SquaredToneTable {
    ToneRuns side[kToneDirs][2];  // [dir][0: left (u > 0), 1: right]
};

const SquaredToneTable& SquaredTones() {
    static const SquaredToneTable table = [] {
        SquaredToneTable t{};
        const ToneTable& plain = Tones();
        for (int k = 0; k < kToneDirs; ++k)
            for (int side = 0; side < 2; ++side) {
                ToneRuns& runs = t.side[k][side];
                int run = 0;
                for (int i = 0; i < kToneSteps; ++i) {
                    const float u = std::sqrt((static_cast<float>(i) + 0.5f) / kToneSteps);
                    const float su = side == 0 ? u : -u;
                    const int j = std::clamp(static_cast<int>((su + 1.f) * (0.5f * kToneSteps)), 0,
                                             kToneSteps - 1);
                    const std::uint8_t tone = plain.tone[k][j];
                    if (i == 0) {
                        runs.tone[0] = runs.tone[1] = runs.tone[2] = tone;
                    } else if (tone != runs.tone[run] && run + 1 < kToneRuns) {
                        runs.at[run] = static_cast<float>(i);
                        ++run;
                        for (int r = run; r < kToneRuns; ++r) runs.tone[r] = tone;
                    }
                }
            }
        return t;
    }();
    return table;
}

// Per texel of the piece being laid down: how far its nearest stroke's body is (d^2 - r^2, d the
// distance to the stroke, r its half-width; below 0 inside the body). Only the texels being laid
// hold a value.
thread_local std::vector<float> tBest;
// The texels being laid down, copied into the piece's image when done.
thread_local std::vector<std::uint32_t> tTexels;
// Per row, the texels being laid: [from, to).
thread_local std::vector<int> tFrom, tTo, tDrawnFrom, tDrawnTo;
thread_local std::vector<std::uint16_t> tSpans;

// Eight texels at a time (on a desktop processor that has them, with its wider vector
// instructions; the arithmetic is the same either way). Not under the thread checker, whose
// start-up cannot run the chooser.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__)
#define PELKIRA_LINE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define PELKIRA_LINE_VECTORS
#endif
constexpr int kLaneCount = 8;
using F4 = float __attribute__((vector_size(32)));
using I4 = std::int32_t __attribute__((vector_size(32)));
using U4 = std::uint32_t __attribute__((vector_size(32)));
constexpr I4 kLanes = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr F4 kOnes[kLaneCount] = {{},
                                  {0, 1, 1, 1, 1, 1, 1, 1},
                                  {0, 0, 1, 1, 1, 1, 1, 1},
                                  {0, 0, 0, 1, 1, 1, 1, 1},
                                  {0, 0, 0, 0, 1, 1, 1, 1},
                                  {0, 0, 0, 0, 0, 1, 1, 1},
                                  {0, 0, 0, 0, 0, 0, 1, 1},
                                  {0, 0, 0, 0, 0, 0, 0, 1}};

struct Canvas {
    std::uint32_t* texels;
    float* best;
    int w, h;
    const int* from;
    const int* to;
    // Per row, the texels own strokes were laid in: [drawnFrom, drawnTo).
    int* drawnFrom;
    int* drawnTo;

    void Drawn(int y, int x0, int x1) {
        drawnFrom[y] = std::min(drawnFrom[y], x0);
        drawnTo[y] = std::max(drawnTo[y], x1);
    }
};

// A stroke as a capsule: texels whose centre lies within r of it are body, within r + outline its
// rim; the body shaded across when `kShaded`. A stroke that is not its piece's own claims its
// texels without drawing them. Along a row the texel centres are reached by adding one pixel at
// a time from the first the stroke's reach takes in, whichever of them are being laid, so a
// texel is worked out the same way however much of the piece is laid.
template <bool kOwn, bool kShaded>
PELKIRA_LINE_VECTORS void DrawRound(Canvas& cv, const LineStroke& st, Vec2 shift, float outline) {
    const Vec2 a = st.a - shift, b = st.b - shift;
    const float r = st.r;
    const float R = r + outline;
    const float R2 = R * R, r2 = r * r;
    const float toneScale = r2 > 0.f ? static_cast<float>(kToneSteps) / r2 : 0.f;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    const float inv = len2 > 0.f ? 1.f / len2 : 0.f;
    const float len = std::sqrt(len2);
    // How much the stroke's left side faces the light, as a row of the tone table.
    const float facing = len > 0.f ? 0.5f * (dy - dx) / len : 0.f;
    const int dir = std::clamp(
        static_cast<int>(std::lround((facing / kLightSide + 1.f) * 0.5f * (kToneDirs - 1))), 0,
        kToneDirs - 1);
    const ToneRuns& lit = SquaredTones().side[dir][0];  // the left side
    const ToneRuns& dim = SquaredTones().side[dir][1];
    // Square ends: nothing beyond the stroke's end there.
    const float sLo = st.squareA ? 0.f : -kInf, sHi = st.squareB ? 1.f : kInf;
    const int yLo = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - R)));
    const int yHi = std::min(cv.h - 1, static_cast<int>(std::floor(std::max(a.y, b.y) + R)));
    const float stepS = dx * inv;
    // Additions that lanes k and up take, for the first texel's values to become lane k's.
    F4 stepsFrom[kLaneCount];
    for (int k = 1; k < kLaneCount; ++k) stepsFrom[k] = kLanes >= k ? F4{} + stepS : F4{};
    const std::uint32_t rim = st.rim;
    const std::uint32_t look[3] = {st.tone[0], st.tone[1], st.tone[2]};
    const std::uint32_t litLook[3] = {look[lit.tone[0]], look[lit.tone[1]], look[lit.tone[2]]};
    const std::uint32_t dimLook[3] = {look[dim.tone[0]], look[dim.tone[1]], look[dim.tone[2]]};
    const bool steep = std::fabs(dy) > 1e-6f;
    // Where each row's reach begins and ends, worked out for several rows at once (the same
    // arithmetic as one row at a time): its first and last texel, the first's centre and place
    // along the stroke.
    int rowLo[kLaneCount], rowHi[kLaneCount], rowIn[kLaneCount];
    float rowPx[kLaneCount], rowS[kLaneCount], rowPy[kLaneCount];
    for (int y = yLo, lane = kLaneCount; y <= yHi; ++y, ++lane) {
        if (lane == kLaneCount) {
            lane = 0;
            const F4 yc = __builtin_convertvector(kLanes + y, F4) + 0.5f;
            F4 xl, xr;
            I4 in;
            if (steep) {
                const F4 t0 = (yc - R - a.y) / dy, t1 = (yc + R - a.y) / dy;
                const I4 swap = t0 > t1;
                F4 s0 = swap ? t1 : t0, s1 = swap ? t0 : t1;
                s0 = s0 < 0.f ? F4{} : s0;
                s1 = 1.f < s1 ? F4{} + 1.f : s1;
                in = s0 <= s1;
                const F4 xa = a.x + s0 * dx, xb = a.x + s1 * dx;
                xl = (xb < xa ? xb : xa) - R;
                xr = (xa < xb ? xb : xa) + R;
            } else {
                const F4 off = a.y - yc;
                in = (off < 0.f ? -off : off) <= R;
                xl = F4{} + (std::min(a.x, b.x) - R);
                xr = F4{} + (std::max(a.x, b.x) + R);
            }
            // Whole texels: the first whose centre is at or past xl, the last at or before xr.
            const F4 cl = xl - 0.5f, cr = xr - 0.5f;
            I4 lo = __builtin_convertvector(cl, I4), hi = __builtin_convertvector(cr, I4);
            lo -= __builtin_convertvector(lo, F4) < cl;  // up to the whole number above
            hi += cr < __builtin_convertvector(hi, F4);  // down to the whole number below
            lo = lo < 0 ? I4{} : lo;
            hi = hi > cv.w - 1 ? I4{} + (cv.w - 1) : hi;
            const F4 py = yc - a.y;
            const F4 px = __builtin_convertvector(lo, F4) + 0.5f - a.x;
            const F4 s = (px * dx + py * dy) * inv;
            std::memcpy(rowLo, &lo, sizeof lo);
            std::memcpy(rowHi, &hi, sizeof hi);
            std::memcpy(rowIn, &in, sizeof in);
            std::memcpy(rowPx, &px, sizeof px);
            std::memcpy(rowS, &s, sizeof s);
            std::memcpy(rowPy, &py, sizeof py);
        }
        const int laidFrom = cv.from[y], laidTo = cv.to[y];
        if (laidFrom >= laidTo || !rowIn[lane]) continue;
        const int xLo = rowLo[lane], xHi = rowHi[lane];
        const int first = std::max(xLo, laidFrom), last = std::min(xHi, laidTo - 1);
        if (first > last) continue;
        const float py = rowPy[lane];
        const float dxpy = dx * py;
        float px = rowPx[lane];
        float sRaw = rowS[lane];
        for (int x = xLo; x < first; ++x) px += 1.f, sRaw += stepS;
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(cv.w) +
                              static_cast<std::size_t>(first);
        // Several texels at a time: lane k holds texel first + k, and each lane's centre and
        // place along the stroke step by as many additions, as one at a time would reach them.
        // A texel is taken when inside the reach and nearer than what holds it.
        // Lane k is the first's value with k additions: one more lane takes each addition.
        F4 P = F4{} + px, S = F4{} + sRaw;
        for (int k = 1; k < kLaneCount; ++k) P += kOnes[k], S += stepsFrom[k];
        float* best = cv.best + i;
        std::uint32_t* texel = cv.texels + i;
        const int count = last - first + 1;
        for (int k = 0; k < count; k += kLaneCount, best += kLaneCount, texel += kLaneCount) {
            if (k > 0)
                for (int j = 0; j < kLaneCount; ++j) P += 1.f, S += stepS;
            const I4 inRow = (kLanes + k) < count;
            const F4 s = S < 0.f ? F4{} : (1.f < S ? F4{} + 1.f : S);
            const F4 qx = P - s * dx, qy = py - s * dy;
            const F4 d2 = qx * qx + qy * qy;
            const F4 m = d2 - r2;
            F4 held;
            std::memcpy(&held, best, sizeof held);
            const I4 take = (d2 <= R2) & (m < held) & (S >= sLo) & (S <= sHi) & inRow;
            const F4 kept = take ? m : held;
            std::memcpy(best, &kept, sizeof kept);
            U4 colour = U4{};
            if constexpr (kOwn) {
                U4 body = U4{} + look[kToneBody];
                if constexpr (kShaded) {
                    const F4 step = d2 * toneScale;
                    const U4 left = step < lit.at[0]   ? U4{} + litLook[0]
                                    : step < lit.at[1] ? U4{} + litLook[1]
                                                       : U4{} + litLook[2];
                    const U4 right = step < dim.at[0]   ? U4{} + dimLook[0]
                                     : step < dim.at[1] ? U4{} + dimLook[1]
                                                        : U4{} + dimLook[2];
                    body = dxpy - dy * P < 0.f ? right : left;
                }
                colour = m > 0.f ? U4{} + rim : body;
            }
            U4 old;
            std::memcpy(&old, texel, sizeof old);
            const U4 out = take ? colour : old;
            std::memcpy(texel, &out, sizeof out);
        }
        if constexpr (kOwn) cv.Drawn(y, first, last + 1);
    }
}

// A one-pixel stroke: one texel per step along its longer axis, and the texels of its ends.
void DrawThin(Canvas& cv, const LineStroke& st, Vec2 shift) {
    const Vec2 a = st.a - shift, b = st.b - shift;
    const std::uint32_t colour = st.own ? st.tone[kToneBody] : 0;
    auto put = [&](int x, int y, float m) {
        if (x < 0 || y < 0 || x >= cv.w || y >= cv.h) return;
        if (x < cv.from[y] || x >= cv.to[y]) return;
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(cv.w) +
                              static_cast<std::size_t>(x);
        if (!(m < cv.best[i])) return;
        cv.best[i] = m;
        cv.texels[i] = colour;
        if (st.own) cv.Drawn(y, x, x + 1);
    };
    put(static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)), -0.25f);
    put(static_cast<int>(std::floor(b.x)), static_cast<int>(std::floor(b.y)), -0.25f);
    const float dx = b.x - a.x, dy = b.y - a.y;
    const bool alongX = std::fabs(dx) >= std::fabs(dy);
    const float major = alongX ? dx : dy;
    if (std::fabs(major) < 1e-6f) return;
    const float m0 = alongX ? a.x : a.y, m1 = alongX ? b.x : b.y;
    const float n0 = alongX ? a.y : a.x, slope = (alongX ? dy : dx) / major;
    const int lo = static_cast<int>(std::ceil(std::min(m0, m1) - 0.5f));
    const int hi = static_cast<int>(std::floor(std::max(m0, m1) - 0.5f));
    for (int i = lo; i <= hi; ++i) {
        const float c = static_cast<float>(i) + 0.5f;
        const float n = n0 + (c - m0) * slope;
        const int j = static_cast<int>(std::floor(n));
        const float off = static_cast<float>(j) + 0.5f - n;  // within half a texel
        const float m = off * off - 0.25f;
        if (alongX)
            put(i, j, m);
        else
            put(j, i, m);
    }
}

// Whether a stroke lays its texels as a one-pixel line.
bool Thin(const LineStroke& s, float outline) {
    return outline <= 0.f && s.r <= 0.5f;
}

// Marks, row by row, the texels a stroke can reach (with a pixel to spare) as to be laid.
void MarkReach(const LineStroke& s, float outline, int x0, int y0, int w, int h, int* from,
               int* to) {
    if (s.r <= 0.f) return;
    const float R = (Thin(s, outline) ? 1.f : s.r + outline) + 1.f;
    const float lx = std::min(s.a.x, s.b.x) - static_cast<float>(x0) - R;
    const float hx = std::max(s.a.x, s.b.x) - static_cast<float>(x0) + R;
    const float ly = std::min(s.a.y, s.b.y) - static_cast<float>(y0) - R;
    const float hy = std::max(s.a.y, s.b.y) - static_cast<float>(y0) + R;
    if (!(hx >= 0.f) || !(hy >= 0.f) || !(lx < static_cast<float>(w)) ||
        !(ly < static_cast<float>(h)))
        return;
    const int fx = static_cast<int>(std::max(lx, 0.f));
    const int tx = static_cast<int>(std::min(hx, static_cast<float>(w - 1))) + 1;
    const int fy = static_cast<int>(std::max(ly, 0.f));
    const int ty = static_cast<int>(std::min(hy, static_cast<float>(h - 1))) + 1;
    for (int y = fy; y < ty; ++y) {
        from[y] = std::min(from[y], fx);
        to[y] = std::max(to[y], tx);
    }
}

}  // namespace

bool LayLinePiece(LinePiece& piece, const std::vector<LineStroke>& strokes, const LineLaying& how) {
    const float outline = std::max(0.f, how.outline);
    const bool shaded = outline > 0.f;
    Image& img = *piece.image;
    // Whole texels around the reach of every own stroke (a pixel's centre must be inside).
    float lo[2] = {kInf, kInf}, hi[2] = {-kInf, -kInf};
    for (const LineStroke& s : strokes) {
        if (!s.own || s.r <= 0.f) continue;
        const float R = s.r + outline;
        lo[0] = std::min(lo[0], std::min(s.a.x, s.b.x) - R);
        lo[1] = std::min(lo[1], std::min(s.a.y, s.b.y) - R);
        hi[0] = std::max(hi[0], std::max(s.a.x, s.b.x) + R);
        hi[1] = std::max(hi[1], std::max(s.a.y, s.b.y) + R);
    }
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool clipped = false;
    int clip[4] = {0, 0, 0, 0};
    bool empty = !(lo[0] <= hi[0]) || !(lo[1] <= hi[1]);
    if (!empty) {
        x0 = static_cast<long>(std::floor(lo[0]));
        y0 = static_cast<long>(std::floor(lo[1]));
        x1 = static_cast<long>(std::floor(hi[0])) + 1;
        y1 = static_cast<long>(std::floor(hi[1])) + 1;
        const bool huge =
            x1 - x0 > 8192 || y1 - y0 > 8192 ||
            static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(y1 - y0) > kClipTexels;
        if (huge) {
            clipped = true;
            clip[0] = how.view[0] - kClipMargin;
            clip[1] = how.view[1] - kClipMargin;
            clip[2] = how.view[2] + kClipMargin;
            clip[3] = how.view[3] + kClipMargin;
            x0 = std::max<long>(x0, clip[0]);
            y0 = std::max<long>(y0, clip[1]);
            x1 = std::min<long>(x1, clip[2]);
            y1 = std::min<long>(y1, clip[3]);
            empty = x0 >= x1 || y0 >= y1;
        }
    }
    piece.clipped = clipped;
    std::copy(clip, clip + 4, piece.clip);
    if (empty) {
        const bool had = img.width > 0 || img.height > 0;
        img.width = img.height = 0;
        img.pixels.clear();
        img.rowSpans.clear();
        piece.w = piece.h = 0;
        piece.x0 = static_cast<int>(x0);
        piece.y0 = static_cast<int>(y0);
        if (had) ++img.version;
        ForgetLaid(piece);
        return had;
    }
    const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    const int oldW = piece.w, oldH = piece.h;
    // Laid again in part: only where the image lies as before and holds what it was laid from.
    const bool part = !clipped && piece.reusable && piece.laidOutline == outline && oldW > 0 &&
                      oldH > 0 && piece.x0 == static_cast<int>(x0) &&
                      piece.y0 == static_cast<int>(y0) && img.width == oldW && img.height == oldH &&
                      img.rowSpans.size() == 2 * static_cast<std::size_t>(oldH);
    tFrom.assign(static_cast<std::size_t>(h), part ? w : 0);
    tTo.assign(static_cast<std::size_t>(h), part ? 0 : w);
    int* from = tFrom.data();
    int* to = tTo.data();
    if (part) {
        // The strokes that differ from those the image was laid from: those after the ones
        // both begin with and before the ones both end with.
        const std::vector<LineStroke>& was = piece.laid;
        std::size_t head = 0;
        const std::size_t most = std::min(was.size(), strokes.size());
        while (head < most && was[head] == strokes[head]) ++head;
        std::size_t tail = 0;
        while (tail < most - head &&
               was[was.size() - 1 - tail] == strokes[strokes.size() - 1 - tail])
            ++tail;
        if (head + tail == was.size() && head + tail == strokes.size() && w == oldW && h == oldH)
            return false;  // laid from the very same strokes
        for (std::size_t i = head; i + tail < was.size(); ++i)
            MarkReach(was[i], outline, piece.x0, piece.y0, w, h, from, to);
        for (std::size_t i = head; i + tail < strokes.size(); ++i)
            MarkReach(strokes[i], outline, piece.x0, piece.y0, w, h, from, to);
        // Texels the image did not have.
        for (int y = 0; y < h; ++y) {
            if (y >= oldH) {
                from[y] = 0;
                to[y] = w;
            } else if (w > oldW) {
                from[y] = std::min(from[y], oldW);
                to[y] = w;
            }
        }
    }

    // The texels as they were where they are kept, nothing where they are laid.
    const std::size_t texels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // Room to spare: a row is laid several texels at a time.
    tTexels.resize(texels + kLaneCount);
    tBest.resize(texels + kLaneCount);
    std::uint32_t* out = tTexels.data();
    if (part) {
        const int keepW = std::min(w, oldW), keepH = std::min(h, oldH);
        for (int y = 0; y < h; ++y) {
            std::uint32_t* row = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            int kept = 0;
            if (y < keepH) {
                kept = keepW;
                std::memcpy(row,
                            img.pixels.data() +
                                static_cast<std::size_t>(y) * static_cast<std::size_t>(oldW) * 4,
                            static_cast<std::size_t>(kept) * 4);
            }
            std::fill(row + kept, row + w, 0u);
        }
    }
    for (int y = 0; y < h; ++y) {
        if (from[y] >= to[y]) continue;
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        std::fill(out + at + from[y], out + at + to[y], 0u);
        std::fill(tBest.data() + at + from[y], tBest.data() + at + to[y], kInf);
    }

    tDrawnFrom.assign(static_cast<std::size_t>(h), w);
    tDrawnTo.assign(static_cast<std::size_t>(h), 0);
    Canvas cv{out, tBest.data(), w, h, from, to, tDrawnFrom.data(), tDrawnTo.data()};
    const Vec2 shift{static_cast<float>(x0), static_cast<float>(y0)};
    for (const LineStroke& s : strokes) {
        if (s.r <= 0.f) continue;
        if (Thin(s, outline))
            DrawThin(cv, s, shift);
        else if (!s.own)
            DrawRound<false, false>(cv, s, shift, outline);
        else if (shaded)
            DrawRound<true, true>(cv, s, shift, outline);
        else
            DrawRound<true, false>(cv, s, shift, outline);
    }

    // Each row's span: the texels that hold anything (the rest costs nothing to draw). A row
    // not laid again keeps its span.
    tSpans.resize(static_cast<std::size_t>(h) * 2);
    for (int y = 0; y < h; ++y) {
        const std::size_t k = static_cast<std::size_t>(y) * 2;
        if (part && y < oldH && from[y] >= to[y]) {
            const int first = img.rowSpans[k], last = img.rowSpans[k + 1];
            if (last <= w) {
                tSpans[k] = static_cast<std::uint16_t>(first < last ? first : 0);
                tSpans[k + 1] = static_cast<std::uint16_t>(first < last ? last : 0);
                continue;
            }
        }
        // What holds anything lies where own strokes were laid, or where it was kept.
        int first = cv.drawnFrom[y], last = cv.drawnTo[y];
        if (part && y < oldH) {
            const int keepW = std::min(w, oldW);
            const int wasFirst = img.rowSpans[k],
                      wasLast = std::min<int>(img.rowSpans[k + 1], keepW);
            if (wasFirst < wasLast) {
                first = std::min(first, wasFirst);
                last = std::max(last, wasLast);
            }
        }
        const std::uint32_t* row = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        while (first < last && row[first] == 0) ++first;
        while (last > first && row[last - 1] == 0) --last;
        if (first >= last) first = last = 0;
        tSpans[k] = static_cast<std::uint16_t>(first);
        tSpans[k + 1] = static_cast<std::uint16_t>(last);
    }
    img.width = w;
    img.height = h;
    img.pixels.resize(texels * 4);
    std::memcpy(img.pixels.data(), out, texels * 4);
    img.rowSpans.assign(tSpans.begin(), tSpans.end());
    ++img.version;
    piece.w = w;
    piece.h = h;
    piece.x0 = static_cast<int>(x0);
    piece.y0 = static_cast<int>(y0);
    piece.laidOutline = outline;
    piece.reusable = !clipped;
    if (piece.reusable)
        piece.laid = strokes;
    else
        piece.laid.clear();
    return true;
}

}  // namespace pk

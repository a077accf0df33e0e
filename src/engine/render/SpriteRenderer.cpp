#include "engine/render/SpriteRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "engine/render/Camera.hpp"
#include "engine/scene/GameObject.hpp"

namespace pk {

Vec2 SpriteRenderer::DrawnSize() const {
    if (size.x != 0.f || size.y != 0.f) return size;
    return sprite ? sprite->worldSize() : Vec2{};
}

void SpriteRenderer::LocalBounds(Vec2& min, Vec2& max) const {
    Vec2 s = DrawnSize();
    Vec2 pivot = sprite ? sprite->pivot : Vec2{0.5f, 0.5f};
    min = {-pivot.x * s.x, -pivot.y * s.y};
    max = min + s;
    if (flipX) {
        float a = -max.x, b = -min.x;
        min.x = a;
        max.x = b;
    }
    if (flipY) {
        float a = -max.y, b = -min.y;
        min.y = a;
        max.y = b;
    }
}

namespace {

// std::round (halves away from zero) without the library call: a frame rounds thousands of
// sprite corners.
inline float RoundHalfAway(float x) {
    const float a = std::fabs(x);
    if (!(a < 8388608.f)) return x;  // 2^23 and beyond are whole already (and NaN stays)
    float t = static_cast<float>(static_cast<std::int32_t>(a));
    if (a - t >= 0.5f) t += 1.f;  // exact: t and a share their whole part
    return std::copysign(t, x);
}

struct QuadBuilder {
    const Affine2D& m;
    const Camera& cam;
    bool snap;
    Color color;

    Vec2 ToTarget(Vec2 local) const {
        Vec2 t = cam.WorldToTargetPoint(m.Apply(Vec3{local.x, local.y, 0.f}));
        if (snap) t = {RoundHalfAway(t.x), RoundHalfAway(t.y)};
        return t;
    }
    // A local rectangle showing the texture region [u0,u1] x [v0,v1] (v0 at the rectangle's top).
    void Make(Vertex (&q)[4], Vec2 lo, Vec2 hi, float u0, float v0, float u1, float v1) const {
        q[0] = {ToTarget({lo.x, lo.y}), color, {u0, v1}};
        q[1] = {ToTarget({lo.x, hi.y}), color, {u0, v0}};
        q[2] = {ToTarget({hi.x, hi.y}), color, {u1, v0}};
        q[3] = {ToTarget({hi.x, lo.y}), color, {u1, v1}};
    }
};

// The sheet mirrored left to right and/or top to bottom. The software renderer copies a quad
// pixel for pixel only when its texture runs the same way as the screen, so mirrored sprites
// draw from a mirrored copy of their sheet instead of reversed coordinates (which it resamples a
// texel off in one of the two triangles). Copies are made once per sheet and kept while it lives.
std::shared_ptr<const Image> MirroredSheet(const std::shared_ptr<const Image>& sheet, bool mx,
                                           bool my) {
    struct Entry {
        std::weak_ptr<const Image> source;
        std::uint64_t version = 0;
        std::shared_ptr<Image> copy;
    };
    static std::map<std::pair<const Image*, int>, Entry> cache;
    Entry& e = cache[{sheet.get(), (mx ? 1 : 0) | (my ? 2 : 0)}];
    bool same = !e.source.owner_before(sheet) && !sheet.owner_before(e.source) &&
                !e.source.expired() && e.copy && e.version == sheet->version;
    if (same) return e.copy;
    auto copy = std::make_shared<Image>(sheet->width, sheet->height);
    for (int y = 0; y < sheet->height; ++y)
        for (int x = 0; x < sheet->width; ++x) {
            const std::uint8_t* from =
                sheet->At(mx ? sheet->width - 1 - x : x, my ? sheet->height - 1 - y : y);
            std::copy(from, from + 4, copy->At(x, y));
        }
    e = {sheet, sheet->version, copy};
    // Drop the copies of sheets that are gone.
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.source.expired() ? cache.erase(it) : std::next(it);
    return copy;
}

// A texture coordinate made by TexelCoord, for the same edge in the mirrored sheet.
float MirrorCoord(float u, int size) {
    float m = 1.f - u + 2.f / (64.f * static_cast<float>(size));
    return m < 0.f ? 0.f : (m > 1.f ? 1.f : m);
}

}  // namespace

void SpriteRenderer::Draw(DrawContext& ctx) {
    if (DrawsNothing()) return;
    const Image& sheet = *sprite->sheet;
    if (sheet.width <= 0 || sheet.height <= 0) return;
    Vec2 s = DrawnSize();
    if (s.x <= 0.f || s.y <= 0.f) return;

    Affine2D m = WorldMatrixFor(ctx);
    // Unrotated sprites land on whole pixels, so pixel art stays crisp at any position.
    bool axisAligned = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    QuadBuilder qb{m, ctx.camera, axisAligned, color};

    float su0 = TexelCoord(sprite->x, sheet.width);
    float sv0 = TexelCoord(sprite->y, sheet.height);
    float su1 = TexelCoord(sprite->x + sprite->width, sheet.width);
    float sv1 = TexelCoord(sprite->y + sprite->height, sheet.height);

    Vec2 pivot = sprite->pivot;
    Vec2 origin{-pivot.x * s.x, -pivot.y * s.y};
    float fx = flipX ? -1.f : 1.f;
    float fy = flipY ? -1.f : 1.f;
    std::shared_ptr<const Image> mirrored;
    if (flipX || flipY) mirrored = MirroredSheet(sprite->sheet, flipX, flipY);
    const std::shared_ptr<const Image>& texture = mirrored ? mirrored : sprite->sheet;
    // Mirrors a local rectangle about the pivot and takes its texture edges from the mirrored
    // sheet, so coordinates still run the same way as the screen.
    auto emit = [&](Vec2 lo, Vec2 hi, float u0, float v0, float u1, float v1) {
        Vec2 a{lo.x * fx, lo.y * fy}, b{hi.x * fx, hi.y * fy};
        if (flipX) {
            std::swap(a.x, b.x);
            float m0 = MirrorCoord(u1, sheet.width), m1 = MirrorCoord(u0, sheet.width);
            u0 = m0;
            u1 = m1;
        }
        if (flipY) {
            std::swap(a.y, b.y);
            float m0 = MirrorCoord(v1, sheet.height), m1 = MirrorCoord(v0, sheet.height);
            v0 = m0;
            v1 = m1;
        }
        Vertex q[4];
        qb.Make(q, a, b, u0, v0, u1, v1);
        Submit(ctx, texture, q, 4, kQuadTris, 6);
    };

    const SpriteBorder& border = sprite->border;
    if (sliced && !tiled && border.any()) {
        // Column and row edges: in world units from the origin, and in sheet pixels.
        float ppu = sprite->pixelsPerUnit;
        float l = border.left / ppu, r = border.right / ppu;
        float b = border.bottom / ppu, t = border.top / ppu;
        // Drawn smaller than its borders: the borders shrink alike and the middle vanishes.
        float fx = l + r > s.x ? s.x / (l + r) : 1.f;
        float fy = b + t > s.y ? s.y / (b + t) : 1.f;
        const float xs[4] = {0.f, l * fx, s.x - r * fx, s.x};
        const float ys[4] = {0.f, b * fy, s.y - t * fy, s.y};  // from the bottom
        const int px[4] = {sprite->x, sprite->x + border.left,
                           sprite->x + sprite->width - border.right, sprite->x + sprite->width};
        // Sheet rows run from the top: the bottom border is at the region's lower end.
        const int py[4] = {sprite->y + sprite->height, sprite->y + sprite->height - border.bottom,
                           sprite->y + border.top, sprite->y};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                emit(Vec2{origin.x + xs[i], origin.y + ys[j]},
                     Vec2{origin.x + xs[i + 1], origin.y + ys[j + 1]},
                     TexelCoord(px[i], sheet.width), TexelCoord(py[j + 1], sheet.height),
                     TexelCoord(px[i + 1], sheet.width), TexelCoord(py[j], sheet.height));
            }
        return;
    }
    if (!tiled) {
        emit(origin, origin + s, su0, sv0, su1, sv1);
        return;
    }
    // Tiling splits the area into whole copies of the sprite (the software renderer has no
    // texture wrap), the last column and row cut to fit.
    Vec2 tile = sprite->worldSize();
    if (tile.x <= 0.f || tile.y <= 0.f) return;
    constexpr float kEps = 1e-4f;
    for (float y = 0.f; y < s.y - kEps; y += tile.y) {
        float h = std::min(tile.y, s.y - y);
        float fracY = h / tile.y;
        for (float x = 0.f; x < s.x - kEps; x += tile.x) {
            float w = std::min(tile.x, s.x - x);
            float fracX = w / tile.x;
            Vec2 lo{origin.x + x, origin.y + y};
            // A cut tile keeps its left part and its bottom part.
            emit(lo, lo + Vec2{w, h}, su0, sv1 - (sv1 - sv0) * fracY, su0 + (su1 - su0) * fracX,
                 sv1);
        }
    }
}

}  // namespace pk

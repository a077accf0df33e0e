#include "platform/sdl/SoftwareCanvas.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace pk::platform {

// A pixel word is an Image pixel's four bytes read at once.
static_assert(std::endian::native == std::endian::little, "pixel words assume little-endian");

namespace {

// Fractional bits of the vertex positions: 1/256 of a pixel.
constexpr int kSub = 8;
constexpr std::int32_t kOne = 1 << kSub;
constexpr std::int32_t kHalf = kOne / 2;

// x / 255 rounded down, exact for every x up to 65535.
inline std::uint32_t Div255(std::uint32_t x) {
    return (x * 32897u) >> 23;
}

// Rounded half up, as the accelerated path rounds vertex colours.
inline std::uint32_t ToByte(float v) {
    return static_cast<std::uint32_t>(
        static_cast<int>(static_cast<double>(std::clamp(v, 0.f, 1.f) * 255.f) + 0.5));
}

inline std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

inline std::uint32_t PackColor(const Color& c) {
    return Pack(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

// A position in 1/256 pixel, kept far enough inside the integer range that the edge products
// below cannot overflow (a vertex millions of pixels away is off the picture anyway).
inline std::int32_t ToFixed(float v) {
    if (!(v == v)) return 0;
    float f = std::clamp(v, -2.0e6f, 2.0e6f) * static_cast<float>(kOne);
    return static_cast<std::int32_t>(f + (f >= 0.f ? 0.5f : -0.5f));
}

// The first pixel whose centre lies at or after `fixedEdge`.
inline int FirstCentreFrom(std::int32_t fixedEdge) {
    std::int32_t t = fixedEdge - kHalf;
    // ceil(t / kOne) for either sign
    return static_cast<int>(t >= 0 ? (t + kOne - 1) >> kSub : -((-t) >> kSub));
}

// The texel times the colour, channel by channel.
inline std::uint32_t Modulate(std::uint32_t t, std::uint32_t m) {
    if (m == 0xFFFFFFFFu) return t;
    return Pack(Div255((t & 0xFF) * (m & 0xFF)), Div255(((t >> 8) & 0xFF) * ((m >> 8) & 0xFF)),
                Div255(((t >> 16) & 0xFF) * ((m >> 16) & 0xFF)), Div255((t >> 24) * (m >> 24)));
}

// Each of the two 16-bit lanes of `x` (at most 255 * 255 each) divided by 255, rounded down.
inline std::uint32_t Div255Lanes(std::uint32_t x) {
    return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// `s` of alpha `a` (1 to 254) over `d`: colour s * a + d * (1 - a), alpha a + d.alpha * (1 - a),
// two channels at a time.
inline std::uint32_t Blend(std::uint32_t s, std::uint32_t d, std::uint32_t a) {
    const std::uint32_t ia = 255 - a;
    const std::uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * ia;
    const std::uint32_t ga = (((s >> 8) & 0xFFu) | 0x00FF0000u) * a + ((d >> 8) & 0x00FF00FFu) * ia;
    return Div255Lanes(rb) | (Div255Lanes(ga) << 8);
}

// On a desktop processor that has them, the blends below use its wider vector instructions.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define PELKIRA_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define PELKIRA_WIDE_VECTORS
#endif

// Four pixels' bytes, and the same widened to sixteen bits a channel.
using Bytes = std::uint8_t __attribute__((vector_size(16)));
using Lanes = std::uint16_t __attribute__((vector_size(32)));

// `n` texels copied as they are. Most runs of a root's pixels in a row are a few long, for
// which a library call costs more than the copy.
inline void CopyTexels(std::uint32_t* to, const std::uint8_t* from, int n) {
    if (n > 8) {
        std::memcpy(to, from, static_cast<std::size_t>(n) * 4);
        return;
    }
    if (n >= 4) {
        // Two four-texel moves that may overlap in the middle.
        std::uint8_t a[16], b[16];
        std::memcpy(a, from, 16);
        std::memcpy(b, from + static_cast<std::size_t>(n - 4) * 4, 16);
        std::memcpy(to, a, 16);
        std::memcpy(to + (n - 4), b, 16);
        return;
    }
    for (int i = 0; i < n; ++i) std::memcpy(to + i, from + static_cast<std::size_t>(i) * 4, 4);
}

// `n` texels times one colour, as Modulate does it, four at a time.
inline void ModulateRow(std::uint32_t* to, const std::uint8_t* from, int n, std::uint32_t color) {
    Lanes by;
    for (int i = 0; i < 16; ++i)
        by[i] = static_cast<std::uint16_t>((color >> (8 * (i % 4))) & 0xFFu);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        Bytes t;
        std::memcpy(&t, from + static_cast<std::size_t>(i) * 4, 16);
        const Lanes v = __builtin_convertvector(t, Lanes) * by;
        const Bytes out = __builtin_convertvector((v + 1 + (v >> 8)) >> 8, Bytes);
        std::memcpy(to + i, &out, 16);
    }
    for (; i < n; ++i) {
        std::uint32_t texel;
        std::memcpy(&texel, from + static_cast<std::size_t>(i) * 4, 4);
        to[i] = Modulate(texel, color);
    }
}

// `s` (straight alpha) over `d`.
inline void Put(std::uint32_t& d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 255)
        d = s;
    else if (a != 0)
        d = Blend(s, d, a);
}

// `n` texels over a row of the picture as they are: four at a time where all four are opaque
// (copied) or all empty (skipped), one by one where they mix.
inline void CopyRow(std::uint32_t* row, const std::uint8_t* src, int n) {
    int x = 0;
    for (; x + 4 <= n; x += 4, src += 16) {
        std::uint32_t t[4];
        std::memcpy(t, src, 16);
        const std::uint32_t all = t[0] & t[1] & t[2] & t[3];
        const std::uint32_t any = t[0] | t[1] | t[2] | t[3];
        if ((all >> 24) == 255) {
            std::memcpy(row + x, t, 16);
        } else if ((any >> 24) != 0) {
            for (int k = 0; k < 4; ++k) Put(row[x + k], t[k]);
        }
    }
    for (; x < n; ++x, src += 4) {
        std::uint32_t t;
        std::memcpy(&t, src, 4);
        Put(row[x], t);
    }
}

inline std::uint32_t Texel(const Image& img, int x, int y) {
    std::uint32_t t;
    std::memcpy(&t, img.pixels.data() + (static_cast<std::size_t>(y) * img.width + x) * 4, 4);
    return t;
}

// Rounded down, as std::floor (which is a library call on the processors the game is built
// for); a coordinate that is not a number counts as 0. Texel coordinates are far inside the
// range where this is exact.
inline double Floor(double v) {
    if (!(v == v)) return 0.0;
    const double clamped = std::clamp(v, -4.0e15, 4.0e15);
    const double t = static_cast<double>(static_cast<std::int64_t>(clamped));
    return t > clamped ? t - 1.0 : t;
}

// The texel holding `texels` (a coordinate in texels from the edge), kept inside the texture.
inline int TexelAt(double texels, int size) {
    const double t = Floor(texels);
    return t < 0 ? 0 : (t >= size ? size - 1 : static_cast<int>(t));
}

inline int TexelIndex(double coord, int size) {
    return TexelAt(coord * size, size);
}

bool Usable(const Image* img) {
    return img && img->width > 0 && img->height > 0 &&
           img->pixels.size() >= static_cast<std::size_t>(img->width) * img->height * 4;
}

// A command's indices, as many of them as the list holds.
const int* IndicesOf(const DrawList& list, const DrawCommand& cmd, std::size_t& count) {
    const std::size_t first = cmd.firstIndex;
    count = std::min<std::size_t>(cmd.indexCount,
                                  list.indices.size() > first ? list.indices.size() - first : 0);
    return list.indices.data() + first;
}

// Bits [lo, hi) of a word (0 <= lo < hi <= 64).
inline std::uint64_t BitRange(int lo, int hi) {
    const std::uint64_t below = hi == 64 ? ~0ull : (1ull << hi) - 1;
    return below & ~((1ull << lo) - 1);
}

// The 64 bits from bit `p` on of a row of `words` words (bit x of word x / 64 standing for
// texel x); nothing before the row's start or after its end.
inline std::uint64_t BitsFrom(const std::uint64_t* row, int words, int p) {
    const int w = p >> 6;  // rounded down, also for p < 0
    const int s = p & 63;
    const std::uint64_t lo = w >= 0 && w < words ? row[w] : 0;
    if (s == 0) return lo;
    const std::uint64_t hi = w + 1 >= 0 && w + 1 < words ? row[w + 1] : 0;
    return (lo >> s) | (hi << (64 - s));
}

// Of eight alpha bytes (texel i in byte i): bit i set where texel i is opaque, bit 8 + i where
// it is partly see-through (neither 0 nor 255).
inline std::uint64_t EightFlags(std::uint64_t alphas) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull, kLow = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t kGather = 0x0002040810204081ull;  // byte high bits to the top byte
    const std::uint64_t inverse = ~alphas;
    const std::uint64_t notFull = ((inverse & kLow) + kLow) | inverse;  // high bit: byte != 255
    const std::uint64_t notEmpty = ((alphas & kLow) + kLow) | alphas;   // high bit: byte != 0
    const std::uint64_t full = ~notFull & kHigh, part = notFull & notEmpty & kHigh;
    return ((full * kGather) >> 56) | (((part * kGather) >> 56) << 8);
}

// The pixels of a picture word whose bits are set in `shown`, from pixel `base` of the row on:
// each run of them the texels it shows (texel x + d of `texRow` for pixel x) times `color`, or
// `color` itself when there is no texture.
inline void WriteRuns(std::uint32_t* row, int base, std::uint64_t shown, const std::uint8_t* texRow,
                      int d, std::uint32_t color) {
    while (shown) {
        const int s = std::countr_zero(shown);
        const int n = std::min(std::countr_one(shown >> s), 64 - s);
        std::uint32_t* to = row + base + s;
        if (!texRow) {
            std::fill(to, to + n, color);
        } else {
            const std::uint8_t* from = texRow + static_cast<std::ptrdiff_t>(base + s + d) * 4;
            if (color == 0xFFFFFFFFu)
                CopyTexels(to, from, n);
            else
                ModulateRow(to, from, n, color);
        }
        shown &= ~BitRange(s, s + n);
    }
}

// Hidden covers are found a tile of kTile x kTile pixels at a time (a tile is full when every
// pixel of it is written). Eight keeps a tile inside one word of the pixel bits.
constexpr int kTile = 8;

// Opaque rectangles of at least this many pixels hide what lies wholly under them.
constexpr std::int64_t kSolidArea = 64 * 64;

// Tells the canvas's notes on an image from any other renderer's.
constexpr char kTexelBitsKind = 0;

}  // namespace

void SoftwareCanvas::Resize(int w, int h) {
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    pixels_.resize(static_cast<std::size_t>(width_) * height_);
    coveredWords_ = (width_ + 63) / 64;
    covered_.resize(static_cast<std::size_t>(coveredWords_) * height_);
    tileWords_ = ((width_ + kTile - 1) / kTile + 63) / 64;
    fullTiles_.resize(static_cast<std::size_t>(tileWords_) * ((height_ + kTile - 1) / kTile));
}

void SoftwareCanvas::Fill(std::uint32_t rgba) {
    std::fill(pixels_.begin(), pixels_.end(), rgba);
}

void SoftwareCanvas::CopyTo(Image& out) const {
    out = Image(width_, height_);
    std::memcpy(out.pixels.data(), pixels_.data(), pixels_.size() * 4);
    ++out.version;
}

void SoftwareCanvas::CopyFrom(const Image& in) {
    if (in.width != width_ || in.height != height_ || in.pixels.size() < pixels_.size() * 4) return;
    std::memcpy(pixels_.data(), in.pixels.data(), pixels_.size() * 4);
}

void SoftwareCanvas::FindSolids(const DrawList& list) {
    solids_.clear();
    const std::size_t nv = corners_.size();
    for (std::size_t ci = 0; ci < list.commands.size(); ++ci) {
        const DrawCommand& cmd = list.commands[ci];
        const Image* tex = cmd.texture.get();
        if (tex && !Usable(tex)) continue;
        std::size_t count = 0;
        const int* idx = IndicesOf(list, cmd, count);
        for (std::size_t k = 0; k + 6 <= count; k += 6) {
            const int i0 = idx[k], i2 = idx[k + 2];
            if (static_cast<unsigned>(i0) >= nv || static_cast<unsigned>(i2) >= nv) continue;
            const Corner& a = corners_[i0];
            const Corner& c = corners_[i2];
            // Only what hides a good deal is worth the looking.
            // (A band across the whole picture counts too: with others it may hide all of it.)
            const std::int64_t w = std::abs(static_cast<std::int64_t>(c.x) - a.x) >> kSub;
            const std::int64_t h = std::abs(static_cast<std::int64_t>(c.y) - a.y) >> kSub;
            if ((w * h < kSolidArea && w < width_) || (a.color >> 24) != 255) continue;
            const int i1 = idx[k + 1], i3 = idx[k + 5];
            if (idx[k + 3] != i0 || idx[k + 4] != i2 || static_cast<unsigned>(i1) >= nv ||
                static_cast<unsigned>(i3) >= nv)
                continue;
            Cover cover{};
            if (TryRect(a, corners_[i1], c, corners_[i3], cmd.texture, cover, true) !=
                RectKind::Cover)
                continue;
            // Every texel opaque, none merely not see-through in part.
            const bool solid =
                !cover.tex ||
                cover.bits->Judged(cover.bits->allOpaque, cover.bits->opaque, true, cover.tx0,
                                   cover.ty0, cover.x1 - cover.x0, cover.y1 - cover.y0);
            if (solid)
                solids_.push_back({(static_cast<std::uint64_t>(ci) << 32) | k, cover.x0, cover.y0,
                                   cover.x1, cover.y1});
        }
    }
}

bool SoftwareCanvas::PictureBuried(std::uint64_t from) {
    // The bands across the whole width drawn from `from` on, taken top to bottom.
    bands_.clear();
    for (const Solid& s : solids_)
        if (s.at >= from && s.x0 == 0 && s.x1 == width_) bands_.push_back({s.y0, s.y1});
    std::sort(bands_.begin(), bands_.end());
    int reached = 0;
    for (const auto& [y0, y1] : bands_) {
        if (y0 > reached) break;
        reached = std::max(reached, y1);
    }
    return reached >= height_;
}

bool SoftwareCanvas::Buried(std::uint64_t at, const Corner* const* corners, int n) {
    while (nextSolid_ < solids_.size() && solids_[nextSolid_].at <= at) ++nextSolid_;
    if (nextSolid_ == solids_.size()) return false;
    std::int32_t minX = corners[0]->x, maxX = minX, minY = corners[0]->y, maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, corners[i]->x);
        maxX = std::max(maxX, corners[i]->x);
        minY = std::min(minY, corners[i]->y);
        maxY = std::max(maxY, corners[i]->y);
    }
    // The pixels whose centres it may reach (a bound: shapes that reach none are let be).
    const int x0 = std::max(0, FirstCentreFrom(minX)),
              x1 = std::min(width_, FirstCentreFrom(maxX + 1));
    const int y0 = std::max(0, FirstCentreFrom(minY)),
              y1 = std::min(height_, FirstCentreFrom(maxY + 1));
    if (x0 >= x1 || y0 >= y1) return false;
    for (std::size_t i = nextSolid_; i < solids_.size(); ++i) {
        const Solid& s = solids_[i];
        if (s.x0 <= x0 && s.y0 <= y0 && x1 <= s.x1 && y1 <= s.y1) return true;
    }
    return false;
}

void SoftwareCanvas::Draw(const DrawList& list) {
    Resize(list.targetWidth, list.targetHeight);

    const std::size_t nv = list.vertices.size();
    corners_.resize(nv);
    // A quad's corners share their colour, and so do most quads in a row: packed once.
    Color last{-1.f, -1.f, -1.f, -1.f};
    std::uint32_t packed = 0;
    for (std::size_t i = 0; i < nv; ++i) {
        const Vertex& v = list.vertices[i];
        if (v.color.r != last.r || v.color.g != last.g || v.color.b != last.b ||
            v.color.a != last.a) {
            last = v.color;
            packed = PackColor(v.color);
        }
        corners_[i] = {ToFixed(v.position.x), ToFixed(v.position.y), packed, v.uv.x, v.uv.y};
    }

    covers_.clear();
    // Large opaque rectangles (the soil) first, so that whatever lies wholly under a later one
    // (the backdrop behind the soil, and what is drawn over the backdrop) is not drawn at all.
    FindSolids(list);
    nextSolid_ = 0;
    // Black under everything, unless the first camera clears the whole picture anyway, or
    // opaque bands hide it all (a clear is a picture's worth of writing).
    if ((list.passes.empty() || list.passes.front().firstCommand != 0 ||
         !list.passes.front().clear) &&
        !PictureBuried(0))
        Fill(Pack(0, 0, 0, 255));
    std::size_t pass = 0;
    for (std::size_t ci = 0; ci <= list.commands.size(); ++ci) {
        while (pass < list.passes.size() && list.passes[pass].firstCommand == ci) {
            const DrawPass& p = list.passes[pass++];
            if (p.clear && !PictureBuried(static_cast<std::uint64_t>(ci) << 32)) {
                DrawCovers();
                Fill(PackColor(p.clearColor));
            }
        }
        if (ci == list.commands.size()) break;
        const DrawCommand& cmd = list.commands[ci];
        const Image* tex = cmd.texture.get();
        if (tex && !Usable(tex)) continue;
        std::size_t count = 0;
        const int* idx = IndicesOf(list, cmd, count);
        auto valid = [nv](int i) { return i >= 0 && static_cast<std::size_t>(i) < nv; };
        std::size_t k = 0;
        while (k + 3 <= count) {
            const int i0 = idx[k], i1 = idx[k + 1], i2 = idx[k + 2];
            if (!valid(i0) || !valid(i1) || !valid(i2)) {
                k += 3;
                continue;
            }
            const std::uint64_t at = (static_cast<std::uint64_t>(ci) << 32) | k;
            // A quad as AddQuad makes it: (a, b, c) then (a, c, d).
            if (k + 6 <= count && idx[k + 3] == i0 && idx[k + 4] == i2 && valid(idx[k + 5])) {
                const Corner* quad[4] = {&corners_[i0], &corners_[i1], &corners_[i2],
                                         &corners_[idx[k + 5]]};
                if (Buried(at, quad, 4)) {
                    k += 6;
                    continue;
                }
                Cover cover{};
                const RectKind kind = TryRect(corners_[i0], corners_[i1], corners_[i2],
                                              corners_[idx[k + 5]], cmd.texture, cover);
                if (kind == RectKind::Cover) covers_.push_back(cover);
                if (kind != RectKind::NotRect) {
                    k += 6;
                    continue;
                }
            }
            const Corner* tri[3] = {&corners_[i0], &corners_[i1], &corners_[i2]};
            if (!Buried(at, tri, 3)) {
                DrawCovers();
                Triangle(corners_[i0], corners_[i1], corners_[i2], tex);
            }
            k += 3;
        }
    }
    DrawCovers();
}

SoftwareCanvas::TexelBits::TexelBits() : ImageCache(&kTexelBitsKind) {}

bool SoftwareCanvas::TexelBits::Judged(std::unordered_map<std::uint64_t, bool>& judged,
                                       const std::vector<std::uint64_t>& rows, bool set, int tx0,
                                       int ty0, int w, int h) const {
    // A sheet's sprites come back frame after frame: each part is looked at once. (Sprites cut
    // by the picture's edge make parts of their own: the record is kept in bounds.)
    const std::uint64_t key =
        static_cast<std::uint64_t>(tx0) | static_cast<std::uint64_t>(ty0) << 16 |
        static_cast<std::uint64_t>(w) << 32 | static_cast<std::uint64_t>(h) << 48;
    if (judged.size() > 4096) judged.clear();
    const auto [known, fresh] = judged.try_emplace(key, true);
    if (fresh)
        for (int ty = ty0; ty < ty0 + h && known->second; ++ty) {
            const std::uint64_t* row = rows.data() + static_cast<std::size_t>(ty) * stride;
            for (int at = 0; at < w && known->second; at += 64) {
                const std::uint64_t part = BitRange(0, std::min(64, w - at));
                known->second = (BitsFrom(row, words, tx0 + at) & part) == (set ? part : 0);
            }
        }
    return known->second;
}

const SoftwareCanvas::TexelBits& SoftwareCanvas::BitsOf(const Image& img) {
    TexelBits* kept = img.cache && img.cache->kind == &kTexelBitsKind
                          ? static_cast<TexelBits*>(img.cache.get())
                          : nullptr;
    if (kept && kept->image == &img && kept->version == img.version && kept->width == img.width &&
        kept->height == img.height)
        return *kept;
    // Refilled when the image alone holds its notes (a piece of a root laid down again), made
    // anew when a copy of the image may share them.
    if (!kept || img.cache.use_count() != 1) {
        img.cache = std::make_shared<TexelBits>();
        kept = static_cast<TexelBits*>(img.cache.get());
    }
    TexelBits& b = *kept;
    b.image = &img;
    b.version = img.version;
    b.width = img.width;
    b.height = img.height;
    b.words = (img.width + 63) / 64;
    b.stride = b.words;
    const std::size_t n = static_cast<std::size_t>(b.stride) * img.height;
    b.opaque.assign(n, 0);
    b.partial.assign(n, 0);
    const bool spans = img.rowSpans.size() == 2 * static_cast<std::size_t>(img.height);
    std::uint64_t partial = 0;
    for (int y = 0; y < img.height; ++y) {
        std::uint64_t* o = b.opaque.data() + static_cast<std::size_t>(y) * b.stride;
        std::uint64_t* h = b.partial.data() + static_cast<std::size_t>(y) * b.stride;
        // Only where the row holds anything, eight texels at a time from a multiple of eight
        // (so that no eight straddle two words).
        int from = 0, to = img.width;
        if (spans) {
            from = img.rowSpans[2 * static_cast<std::size_t>(y)] & ~7;
            to = std::min<int>(img.width, img.rowSpans[2 * static_cast<std::size_t>(y) + 1]);
        }
        const std::uint8_t* row = img.pixels.data() + static_cast<std::size_t>(y) * img.width * 4;
        for (int x = from; x < to; x += 8) {
            std::uint64_t alphas = 0;
            const int m = std::min(8, img.width - x);
            for (int i = 0; i < m; ++i)
                alphas |= static_cast<std::uint64_t>(row[static_cast<std::size_t>(x + i) * 4 + 3])
                          << (8 * i);
            const std::uint64_t bits = EightFlags(alphas);
            o[x >> 6] |= (bits & 0xFFu) << (x & 63);
            h[x >> 6] |= (bits >> 8) << (x & 63);
        }
        for (int k = 0; k < b.words; ++k) partial |= h[k];
    }
    b.anyPartial = partial != 0;
    if (!b.anyPartial) b.partial.clear();
    b.noSoftTexels.clear();
    b.allOpaque.clear();
    return b;
}

void SoftwareCanvas::DrawCovers() {
    if (covers_.empty()) return;
    int y0 = height_, y1 = 0;
    for (const Cover& c : covers_) {
        y0 = std::min(y0, c.y0);
        y1 = std::max(y1, c.y1);
    }
    std::fill(covered_.begin() + static_cast<std::ptrdiff_t>(y0) * coveredWords_,
              covered_.begin() + static_cast<std::ptrdiff_t>(y1) * coveredWords_, 0ull);
    std::fill(
        fullTiles_.begin() + static_cast<std::ptrdiff_t>(y0 / kTile) * tileWords_,
        fullTiles_.begin() + static_cast<std::ptrdiff_t>((y1 + kTile - 1) / kTile) * tileWords_,
        0ull);
    // The topmost first: a pixel once written is what the picture shows there. The lowest
    // needs no record of the tiles it fills: nothing is drawn after it.
    for (std::size_t i = covers_.size(); i-- > 0;) DrawCover(covers_[i], i > 0);
    covers_.clear();
}

namespace {

// Bits of a texel row word moved so that texel p lands on bit 0 (p may be negative).
inline std::uint64_t Shifted(std::uint64_t bits, int p) {
    if (p >= 64 || p <= -64) return 0;
    return p >= 0 ? bits >> p : bits << -p;
}

}  // namespace

// A rectangle from a texture at most 64 texels wide (a piece of a root, a letter, most
// sprites): each row's opaque texels are one word, and the rectangle reaches one or two words
// of the picture.
bool SoftwareCanvas::DrawNarrowCover(const Cover& c, int kFirst, int kLast,
                                     const std::uint64_t* range) {
    const int d = c.tx0 - c.x0;
    // Each row's texels from tx0 on as one word, bit 0 standing for pixel x0: the first
    // picture word holds them from bit x0 - 64 kFirst on.
    const int p0 = (kFirst << 6) - c.x0;
    const bool two = kLast > kFirst;
    const std::uint64_t range0 = range[kFirst], range1 = two ? range[kLast] : 0;
    const int words = c.bits->words;
    const std::uint64_t* opaque =
        c.bits->opaque.data() + static_cast<std::size_t>(c.ty0) * c.bits->stride;
    const std::size_t texRow = static_cast<std::size_t>(c.tex->width) * 4;
    const std::uint8_t* srcRow = c.tex->pixels.data() + static_cast<std::size_t>(c.ty0) * texRow;
    bool changed = false;
    for (int y = c.y0; y < c.y1; ++y, opaque += c.bits->stride, srcRow += texRow) {
        // A row whose every pixel is written already is passed over without reading the
        // texture's bits (which lie far apart in memory, piece after piece).
        std::uint64_t* cov = covered_.data() + static_cast<std::size_t>(y) * coveredWords_ + kFirst;
        if ((cov[0] & range0) == range0 && (!two || (cov[1] & range1) == range1)) continue;
        const std::uint64_t t = words == 1 ? *opaque >> c.tx0 : BitsFrom(opaque, words, c.tx0);
        if (t == 0) continue;
        const std::uint64_t want0 = Shifted(t, p0) & range0;
        const std::uint64_t want1 = two ? Shifted(t, p0 + 64) & range1 : 0;
        const std::uint64_t shown0 = want0 & ~cov[0];
        const std::uint64_t shown1 = want1 & ~cov[1 & -static_cast<int>(two)];
        if ((shown0 | shown1) == 0) continue;
        changed = true;
        cov[0] |= want0;
        if (two) cov[1] |= want1;
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        WriteRuns(row, kFirst << 6, shown0, srcRow, d, c.color);
        if (two) WriteRuns(row, kLast << 6, shown1, srcRow, d, c.color);
    }
    return changed;
}

bool SoftwareCanvas::Hidden(const Cover& c) const {
    const int tx0 = c.x0 / kTile, tx1 = (c.x1 - 1) / kTile;
    for (int ty = c.y0 / kTile; ty <= (c.y1 - 1) / kTile; ++ty) {
        const std::uint64_t* full = fullTiles_.data() + static_cast<std::size_t>(ty) * tileWords_;
        for (int k = tx0 >> 6; k <= tx1 >> 6; ++k) {
            const std::uint64_t need = BitRange(std::max(tx0, k << 6) - (k << 6),
                                                std::min(tx1 + 1, (k + 1) << 6) - (k << 6));
            if ((full[k] & need) != need) return false;
        }
    }
    return true;
}

void SoftwareCanvas::MarkFullTiles(const Cover& c) {
    const int tx0 = c.x0 / kTile, tx1 = (c.x1 - 1) / kTile;
    for (int ty = c.y0 / kTile; ty <= (c.y1 - 1) / kTile; ++ty) {
        std::uint64_t* full = fullTiles_.data() + static_cast<std::size_t>(ty) * tileWords_;
        const int rowEnd = std::min(height_, (ty + 1) * kTile);
        // A picture word holds eight tiles side by side: a tile is full where all its rows
        // have all its eight bits (the bits past the picture's right edge count as written).
        for (int k = (tx0 * kTile) >> 6; k <= (tx1 * kTile) >> 6; ++k) {
            std::uint64_t all = ~0ull;
            for (int y = ty * kTile; y < rowEnd; ++y)
                all &= covered_[static_cast<std::size_t>(y) * coveredWords_ + k];
            if (k == coveredWords_ - 1 && (width_ & 63) != 0) all |= ~0ull << (width_ & 63);
            std::uint64_t tiles = EightFlags(all) & 0xFFu;  // bytes of all ones
            // The tiles of this word inside the cover's columns.
            const int first = std::max(tx0, k * 8), last = std::min(tx1, k * 8 + 7);
            tiles &= BitRange(first - k * 8, last - k * 8 + 1);
            full[(k * 8) >> 6] |= tiles << ((k * 8) & 63);
        }
    }
}

void SoftwareCanvas::DrawCover(const Cover& c, bool mark) {
    // Under what is drawn already, wherever it lies: nothing to do.
    if (Hidden(c)) return;
    bool changed = false;
    // The picture's words the rectangle reaches, and the bits of each that lie inside it.
    const int kFirst = c.x0 >> 6, kLast = (c.x1 - 1) >> 6;
    wordRange_.resize(static_cast<std::size_t>(kLast - kFirst + 1));
    for (int k = kFirst; k <= kLast; ++k)
        wordRange_[static_cast<std::size_t>(k - kFirst)] =
            BitRange(std::max(c.x0, k << 6) - (k << 6), std::min(c.x1, (k + 1) << 6) - (k << 6));
    const std::uint64_t* range = wordRange_.data() - kFirst;
    // Pixel x shows texel x + d: picture word k is made of the texel bits from 64 k + d on.
    const int d = c.tx0 - c.x0;
    if (c.tex && c.x1 - c.x0 <= 64) {
        changed = DrawNarrowCover(c, kFirst, kLast, range);
        if (changed && mark) MarkFullTiles(c);
        return;
    }
    const std::size_t texRow = c.tex ? static_cast<std::size_t>(c.tex->width) * 4 : 0;
    for (int y = c.y0; y < c.y1; ++y) {
        std::uint64_t* cov = covered_.data() + static_cast<std::size_t>(y) * coveredWords_;
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        const std::uint64_t* opaque = nullptr;
        const std::uint8_t* src = nullptr;
        if (c.tex) {
            const int ty = c.ty0 + (y - c.y0);
            opaque = c.bits->opaque.data() + static_cast<std::size_t>(ty) * c.bits->stride;
            src = c.tex->pixels.data() + static_cast<std::size_t>(ty) * texRow;
        }
        for (int k = kFirst; k <= kLast; ++k) {
            std::uint64_t want = range[k];
            if (opaque) want &= BitsFrom(opaque, c.bits->words, (k << 6) + d);
            const std::uint64_t shown = want & ~cov[k];
            cov[k] |= want;
            changed = changed || shown != 0;
            WriteRuns(row, k << 6, shown, src, d, c.color);
        }
    }
    if (changed && mark) MarkFullTiles(c);
}

PELKIRA_WIDE_VECTORS
void SoftwareCanvas::FillRect(int x0, int y0, int x1, int y1, std::uint32_t color) {
    const std::uint32_t a = color >> 24;
    if (a == 0) return;
    if (a == 255) {
        for (int y = y0; y < y1; ++y) {
            std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
            std::fill(row + x0, row + x1, color);
        }
        return;
    }
    // One colour over many pixels (a veil over the picture): its share worked out once, and
    // four pixels blended at a time, each channel as Blend does it.
    const std::uint32_t ia = 255 - a;
    const std::uint32_t rb = (color & 0x00FF00FFu) * a;
    const std::uint32_t ga = (((color >> 8) & 0xFFu) | 0x00FF0000u) * a;
    Lanes share, keep;
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t channel = i % 4 == 3 ? 255u : (color >> (8 * (i % 4))) & 0xFFu;
        share[i] = static_cast<std::uint16_t>(channel * a);
        keep[i] = static_cast<std::uint16_t>(ia);
    }
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        int x = x0;
        for (; x + 4 <= x1; x += 4) {
            Bytes d;
            std::memcpy(&d, row + x, 16);
            const Lanes v = share + __builtin_convertvector(d, Lanes) * keep;
            const Bytes out = __builtin_convertvector((v + 1 + (v >> 8)) >> 8, Bytes);
            std::memcpy(row + x, &out, 16);
        }
        for (; x < x1; ++x) {
            const std::uint32_t d = row[x];
            row[x] = Div255Lanes(rb + (d & 0x00FF00FFu) * ia) |
                     (Div255Lanes(ga + ((d >> 8) & 0x00FF00FFu) * ia) << 8);
        }
    }
}

SoftwareCanvas::RectKind SoftwareCanvas::TryRect(const Corner& a, const Corner& b, const Corner& c,
                                                 const Corner& d,
                                                 const std::shared_ptr<const Image>& texture,
                                                 Cover& cover, bool probe) {
    const Image* tex = texture.get();
    if (a.color != b.color || a.color != c.color || a.color != d.color) return RectKind::NotRect;
    // a and c are opposite corners; b and d the other two, in either turn.
    const bool bWithA = b.x == a.x && b.y == c.y && d.x == c.x && d.y == a.y;
    const bool bWithC = b.x == c.x && b.y == a.y && d.x == a.x && d.y == c.y;
    if (!bWithA && !bWithC) return RectKind::NotRect;
    if (tex) {
        // The texture must run along the axes too: u by column, v by row.
        const bool aligned = bWithA ? (a.u == b.u && c.u == d.u && a.v == d.v && b.v == c.v)
                                    : (c.u == b.u && a.u == d.u && a.v == b.v && c.v == d.v);
        if (!aligned) return RectKind::NotRect;
    }
    const int x0 = std::max(0, FirstCentreFrom(std::min(a.x, c.x)));
    const int x1 = std::min(width_, FirstCentreFrom(std::max(a.x, c.x)));
    const int y0 = std::max(0, FirstCentreFrom(std::min(a.y, c.y)));
    const int y1 = std::min(height_, FirstCentreFrom(std::max(a.y, c.y)));
    if (x0 >= x1 || y0 >= y1) return RectKind::Nothing;  // off the picture, or too thin
    if ((a.color >> 24) == 0) return RectKind::Nothing;  // fully transparent: nothing to blend
    if (!tex) {
        if ((a.color >> 24) == 255) {
            cover = {x0, y0, x1, y1, nullptr, nullptr, 0, 0, a.color};
            return RectKind::Cover;
        }
        if (probe) return RectKind::Drawn;
        DrawCovers();
        FillRect(x0, y0, x1, y1, a.color);
        return RectKind::Drawn;
    }
    // Texel of each column and row: the coordinate at the pixel centre, between a's and c's,
    // as texels from the texture's edge = start + centre x step.
    const double ax = static_cast<double>(a.x) / kOne, cx = static_cast<double>(c.x) / kOne;
    const double ay = static_cast<double>(a.y) / kOne, cy = static_cast<double>(c.y) / kOne;
    const double stepU = (c.u - a.u) * tex->width / (cx - ax);
    const double startU = a.u * tex->width - ax * stepU;
    const double stepV = (c.v - a.v) * tex->height / (cy - ay);
    const double startV = a.v * tex->height - ay * stepV;
    const auto columnOf = [&](int x) { return TexelAt(startU + (x + 0.5) * stepU, tex->width); };
    const auto rowOf = [&](int y) { return TexelAt(startV + (y + 0.5) * stepV, tex->height); };
    // Columns one texel apart, left to right (a sprite at its own size): read in a run. The
    // coordinates carry float rounding, so a step a millionth off one must still count: the
    // texel coordinate less the column is a straight line across the rectangle, so when it lies
    // within one texel at both ends, it does at every column between.
    const auto inStep = [](double start, double step, int from, int to, int size) {
        const double first = Floor(start + (from + 0.5) * step);
        const double last = Floor(start + (to - 0.5) * step);
        return first >= 0 && last < size && last - first == to - 1 - from;
    };
    const std::int32_t tx0 = columnOf(x0);
    const bool run = inStep(startU, stepU, x0, x1, tex->width);
    if (!run) {
        texelX_.resize(static_cast<std::size_t>(x1 - x0));
        for (int x = x0; x < x1; ++x) texelX_[static_cast<std::size_t>(x - x0)] = columnOf(x);
    }
    // Rows likewise.
    const int ty0 = rowOf(y0);
    const bool rowsInStep = inStep(startV, stepV, y0, y1, tex->height);
    const std::uint32_t mod = a.color;
    const int tw = tex->width;
    // A few texels of one colour stretched over the rectangle (a veil, a bar): a flat fill.
    if (!run && (x1 - x0) * (y1 - y0) > 64) {
        const auto [lo, hi] = std::minmax_element(texelX_.begin(), texelX_.end());
        const int rowA = std::min(ty0, rowOf(y1 - 1)), rowB = std::max(ty0, rowOf(y1 - 1));
        if ((*hi - *lo + 1) * (rowB - rowA + 1) <= 64) {
            const std::uint32_t t = Texel(*tex, *lo, rowA);
            bool uniform = true;
            for (int ty = rowA; ty <= rowB && uniform; ++ty)
                for (int tx = *lo; tx <= *hi && uniform; ++tx) uniform = Texel(*tex, tx, ty) == t;
            if (uniform) {
                const std::uint32_t flat = Modulate(t, mod);
                if ((flat >> 24) == 255) {
                    cover = {x0, y0, x1, y1, nullptr, nullptr, 0, 0, flat};
                    return RectKind::Cover;
                }
                if (probe) return RectKind::Drawn;
                DrawCovers();
                FillRect(x0, y0, x1, y1, flat);
                return RectKind::Drawn;
            }
        }
    }
    // Texels one to one and the colour opaque: a cover wherever no texel is partly see-through.
    if (run && rowsInStep && (mod >> 24) == 255) {
        const TexelBits& bits = BitsOf(*tex);
        bool binary = true;
        if (bits.anyPartial)
            binary =
                bits.Judged(bits.noSoftTexels, bits.partial, false, tx0, ty0, x1 - x0, y1 - y0);
        if (binary) {
            cover = {x0, y0, x1, y1, tex, &bits, tx0, ty0, mod};
            return RectKind::Cover;
        }
    }
    if (probe) return RectKind::Drawn;
    DrawCovers();
    const auto* base = tex->pixels.data();
    const bool spans = tex->rowSpans.size() == 2 * static_cast<std::size_t>(tex->height);
    for (int y = y0; y < y1; ++y) {
        const int ty = rowsInStep ? ty0 + (y - y0) : rowOf(y);
        const std::uint8_t* srcRow = base + static_cast<std::size_t>(ty) * tw * 4;
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        if (run) {
            // Only the texels of the row that hold anything, when the image says which.
            int from = x0, to = x1;
            if (spans) {
                const int first = tex->rowSpans[2 * static_cast<std::size_t>(ty)];
                const int last = tex->rowSpans[2 * static_cast<std::size_t>(ty) + 1];
                from = std::max(from, x0 + first - tx0);
                to = std::min(to, x0 + last - tx0);
            }
            const std::uint8_t* s = srcRow + static_cast<std::size_t>(tx0 + from - x0) * 4;
            if (mod == 0xFFFFFFFFu)
                CopyRow(row + from, s, to - from);
            else
                for (int x = from; x < to; ++x, s += 4) {
                    std::uint32_t t;
                    std::memcpy(&t, s, 4);
                    Put(row[x], Modulate(t, mod));
                }
        } else {
            for (int x = x0; x < x1; ++x) {
                std::uint32_t t;
                std::memcpy(&t, srcRow + static_cast<std::size_t>(texelX_[x - x0]) * 4, 4);
                Put(row[x], Modulate(t, mod));
            }
        }
    }
    return RectKind::Drawn;
}

void SoftwareCanvas::Triangle(const Corner& a, const Corner& b0, const Corner& c0,
                              const Image* tex) {
    const Corner* pb = &b0;
    const Corner* pc = &c0;
    auto cross = [](const Corner& p, const Corner& q, const Corner& r) {
        return static_cast<std::int64_t>(q.x - p.x) * (r.y - p.y) -
               static_cast<std::int64_t>(q.y - p.y) * (r.x - p.x);
    };
    std::int64_t area = cross(a, *pb, *pc);
    if (area == 0) return;
    if (area < 0) {
        std::swap(pb, pc);
        area = -area;
    }
    const Corner& b = *pb;
    const Corner& c = *pc;
    const int x0 = std::max(0, FirstCentreFrom(std::min({a.x, b.x, c.x})));
    const int x1 = std::min(width_ - 1, FirstCentreFrom(std::max({a.x, b.x, c.x}) + 1) - 1);
    const int y0 = std::max(0, FirstCentreFrom(std::min({a.y, b.y, c.y})));
    const int y1 = std::min(height_ - 1, FirstCentreFrom(std::max({a.y, b.y, c.y}) + 1) - 1);
    if (x0 > x1 || y0 > y1) return;
    // The edge opposite each corner: its value at a pixel centre, its steps along a row and down
    // a column, and whether a centre exactly on it is inside (top and left edges own theirs).
    struct Edge {
        std::int64_t row;  // value at (x0, current row)
        std::int64_t stepX, stepY;
        std::int64_t bias;
    };
    auto edge = [&](const Corner& p, const Corner& q) {
        const std::int64_t dx = q.x - p.x, dy = q.y - p.y;
        const std::int64_t px = static_cast<std::int64_t>(x0) * kOne + kHalf - p.x;
        const std::int64_t py = static_cast<std::int64_t>(y0) * kOne + kHalf - p.y;
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        return Edge{dx * py - dy * px, -dy * kOne, dx * kOne, topLeft ? 0 : 1};
    };
    Edge ea = edge(b, c), eb = edge(c, a), ec = edge(a, b);

    const bool flat = a.color == b.color && a.color == c.color;
    const double inv = 1.0 / static_cast<double>(area);
    auto channel = [](std::uint32_t col, int k) {
        return static_cast<double>((col >> (8 * k)) & 0xFF);
    };
    // The run of a row inside one edge, narrowing [from, to] (columns from x0): exact, as the
    // edge values are whole numbers.
    auto clip = [](const Edge& e, std::int64_t& from, std::int64_t& to) {
        if (e.stepX == 0) {
            if (e.row < e.bias) to = -1;
        } else if (e.stepX > 0) {
            const std::int64_t need = e.bias - e.row;  // steps needed to reach the edge
            if (need > 0) from = std::max(from, (need + e.stepX - 1) / e.stepX);
        } else {
            const std::int64_t room = e.row - e.bias;
            to = room < 0 ? -1 : std::min(to, room / -e.stepX);
        }
    };
    for (int y = y0; y <= y1; ++y) {
        std::int64_t from = 0, to = x1 - x0;
        clip(ea, from, to);
        clip(eb, from, to);
        clip(ec, from, to);
        std::int64_t wa = ea.row + ea.stepX * from, wb = eb.row + eb.stepX * from,
                     wc = ec.row + ec.stepX * from;
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        for (int x = x0 + static_cast<int>(from); x <= x0 + to;
             ++x, wa += ea.stepX, wb += eb.stepX, wc += ec.stepX) {
            const double fa = static_cast<double>(wa) * inv, fb = static_cast<double>(wb) * inv,
                         fc = static_cast<double>(wc) * inv;
            std::uint32_t color = a.color;
            if (!flat) {
                std::uint32_t ch[4];
                for (int k = 0; k < 4; ++k)
                    ch[k] = static_cast<std::uint32_t>(
                        std::clamp(fa * channel(a.color, k) + fb * channel(b.color, k) +
                                       fc * channel(c.color, k) + 0.5,
                                   0.0, 255.0));
                color = Pack(ch[0], ch[1], ch[2], ch[3]);
            }
            if (tex) {
                const int tx = TexelIndex(fa * a.u + fb * b.u + fc * c.u, tex->width);
                const int ty = TexelIndex(fa * a.v + fb * b.v + fc * c.v, tex->height);
                Put(row[x], Modulate(Texel(*tex, tx, ty), color));
            } else {
                Put(row[x], color);
            }
        }
        ea.row += ea.stepY;
        eb.row += eb.stepY;
        ec.row += ec.stepY;
    }
}

}  // namespace pk::platform

#include "platform/sdl/SoftwareCanvas.hpp"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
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
// (Not under the thread checker, whose start-up cannot run the chooser.)
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__)
#define PELKIRA_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define PELKIRA_WIDE_VECTORS
#endif

// Four pixels' bytes, and the same widened to sixteen bits a channel; and eight pixels'.
using Bytes = std::uint8_t __attribute__((vector_size(16)));
using Lanes = std::uint16_t __attribute__((vector_size(32)));
using Bytes8 = std::uint8_t __attribute__((vector_size(32)));
using Lanes8 = std::uint16_t __attribute__((vector_size(64)));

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
    const std::uint32_t four[4] = {color, color, color, color};
    Bytes colour;
    std::memcpy(&colour, four, 16);
    const Lanes by = __builtin_convertvector(colour, Lanes);
    const auto fourAt = [&](int i) {
        Bytes t;
        std::memcpy(&t, from + static_cast<std::size_t>(i) * 4, 16);
        const Lanes v = __builtin_convertvector(t, Lanes) * by;
        const Bytes out = __builtin_convertvector((v + 1 + (v >> 8)) >> 8, Bytes);
        std::memcpy(to + i, &out, 16);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) fourAt(i);
    // The last few as the last four (written twice over, the same each time).
    if (i < n && n >= 4) {
        fourAt(n - 4);
        return;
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
    tileWords_ = (((width_ + kTile - 1) / kTile + 63) / 64 + 7) / 8 * 8;
    fullTiles_.resize(static_cast<std::size_t>(tileWords_) * ((height_ + kTile - 1) / kTile) + 8);
    tilesAt_ = (64 - reinterpret_cast<std::uintptr_t>(fullTiles_.data()) % 64) % 64 / 8;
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
    fullWidth_.clear();
    for (const Solid& s : solids_)
        if (s.at >= from && s.x0 == 0 && s.x1 == width_) fullWidth_.push_back({s.y0, s.y1});
    std::sort(fullWidth_.begin(), fullWidth_.end());
    int reached = 0;
    for (const auto& [y0, y1] : fullWidth_) {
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

// The other core's painter. A frame is offered to it before the list is read; it takes the
// offer when it wakes, waits for the reading to end and then takes strips of rows in turn with
// the thread that read the list, until none are left. An offer not yet taken when that thread
// has painted everything is taken back, so a core slow to wake never holds a frame up.
struct SoftwareCanvas::Helper {
    enum : std::uint32_t { kIdle, kOffered, kTaken, kDone };
    static constexpr std::chrono::microseconds kWatch{2000};
    static constexpr std::uint32_t kFrames = 0x3FFFFFFF;  // a frame's number, in the top 30 bits

    explicit Helper(SoftwareCanvas& canvas) : thread([this, &canvas] { Work(canvas); }) {}
    ~Helper() {
        quit.store(true, std::memory_order_release);
        state.fetch_add(4, std::memory_order_acq_rel);
        state.notify_one();
        thread.join();
    }

    void Work(SoftwareCanvas& canvas) {
        std::uint32_t seen = state.load(std::memory_order_acquire);
        for (;;) {
            if (quit.load(std::memory_order_acquire)) return;
            if ((seen & 3) != kOffered) {
                // While the game is busy frames come one after another: the next is watched for
                // a little while before this thread sleeps (a core that sleeps may be slow to
                // wake).
                const auto until = std::chrono::steady_clock::now() + kWatch;
                for (unsigned i = 1; state.load(std::memory_order_acquire) == seen; ++i) {
                    Relax();
                    if (i % 256 == 0 && std::chrono::steady_clock::now() > until) {
                        state.wait(seen, std::memory_order_acquire);
                        break;
                    }
                }
                seen = state.load(std::memory_order_acquire);
                continue;
            }
            const std::uint32_t frame = seen >> 2;
            if (!state.compare_exchange_strong(seen, frame << 2 | kTaken,
                                               std::memory_order_acq_rel))
                continue;
            // The list is being read on the other core: a short while.
            while (ready.load(std::memory_order_acquire) != frame) Relax();
            canvas.PaintStrips(canvas.bands_[1], true);
            seen = frame << 2 | kDone;
            state.store(seen, std::memory_order_release);
            state.notify_one();
        }
    }
    void Offer() {
        frame = (frame + 1) & kFrames;
        state.store(frame << 2 | kOffered, std::memory_order_release);
        state.notify_one();
    }
    // The list is read and the strips are set out.
    void Ready() { ready.store(frame, std::memory_order_release); }
    // Once this thread has no strip left: the offer taken back, or the other core's last strip
    // waited for.
    void Finish() {
        std::uint32_t offered = frame << 2 | kOffered;
        if (state.compare_exchange_strong(offered, frame << 2 | kIdle, std::memory_order_acq_rel))
            return;
        const std::uint32_t done = frame << 2 | kDone;
        for (int i = 0; i < 4096 && state.load(std::memory_order_acquire) != done; ++i) Relax();
        for (std::uint32_t now = state.load(std::memory_order_acquire); now != done;
             now = state.load(std::memory_order_acquire))
            state.wait(now, std::memory_order_acquire);
    }
    static void Relax() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    std::uint32_t frame = 0;  // the last offered; this thread's own
    std::atomic<std::uint32_t> state{0}, ready{0};
    std::atomic<bool> quit{false};
    std::thread thread;
};

SoftwareCanvas::SoftwareCanvas() {
#ifndef __EMSCRIPTEN__
    if (std::thread::hardware_concurrency() >= 2) threads_ = 2;
#endif
}

SoftwareCanvas::~SoftwareCanvas() = default;

void SoftwareCanvas::SetThreads(int threads) {
#ifdef __EMSCRIPTEN__
    threads = 1;
#endif
    threads_ = std::clamp(threads, 1, 2);
    if (threads_ == 1) helper_.reset();
}

void SoftwareCanvas::Draw(const DrawList& list) {
    // A frame like the last, which was worth sharing, is offered at once: the other core wakes
    // while the list is read.
    bool offered = false;
    if (threads_ == 2 && shared_) {
        if (!helper_) helper_ = std::make_unique<Helper>(*this);
        helper_->Offer();
        offered = true;
    }
    Plan(list);
    Paint(offered);
}

void SoftwareCanvas::Draw(const DrawList& list, const std::vector<int>& edges) {
    Plan(list);
    strips_.clear();
    int from = 0;
    for (std::size_t i = 0; i <= edges.size(); ++i) {
        const int to =
            i < edges.size() ? std::clamp(edges[i] / kTile * kTile, from, height_) : height_;
        if (to > from) strips_.push_back({from, to});
        from = to;
    }
    SortCovers();
    untaken_.store(static_cast<std::uint64_t>(strips_.size()) << 32, std::memory_order_relaxed);
    PaintStrips(bands_[0], false);
}

void SoftwareCanvas::SortCovers() {
    if (strips_.size() <= 1) return;
    stripCovers_.resize(strips_.size());
    for (auto& list : stripCovers_) list.clear();
    // The strip holding each row of tiles.
    stripOfTiles_.resize(static_cast<std::size_t>((height_ + kTile - 1) / kTile));
    for (std::size_t s = 0; s < strips_.size(); ++s)
        for (int t = strips_[s].first / kTile; t * kTile < strips_[s].second; ++t)
            stripOfTiles_[static_cast<std::size_t>(t)] = static_cast<std::uint32_t>(s);
    for (std::size_t i = 0; i < covers_.size(); ++i) {
        const Cover& c = covers_[i];
        for (std::size_t s = stripOfTiles_[static_cast<std::size_t>(c.y0 / kTile)];
             s < strips_.size() && strips_[s].first < c.y1; ++s)
            stripCovers_[s].push_back(static_cast<std::uint32_t>(i));
    }
}

void SoftwareCanvas::Weigh(int y0, int y1, std::int64_t perRow) {
    y0 = std::clamp(y0, 0, height_);
    y1 = std::clamp(y1, y0, height_);
    rowWeight_[static_cast<std::size_t>(y0)] += perRow;
    rowWeight_[static_cast<std::size_t>(y1)] -= perRow;
}

void SoftwareCanvas::CloseCovers() {
    if (coversFrom_ == covers_.size()) return;
    Op op{Op::Kind::Covers,
          height_,
          0,
          static_cast<std::uint32_t>(coversFrom_),
          static_cast<std::uint32_t>(covers_.size()),
          0,
          0,
          0};
    for (std::size_t i = coversFrom_; i < covers_.size(); ++i) {
        const Cover& c = covers_[i];
        op.y0 = std::min(op.y0, c.y0);
        op.y1 = std::max(op.y1, c.y1);
        // Every row of a cover is looked at; the pixels of those that show are written.
        Weigh(c.y0, c.y1, 24 + (c.x1 - c.x0) / 2);
    }
    ops_.push_back(op);
    coversFrom_ = covers_.size();
}

void SoftwareCanvas::Plan(const DrawList& list) {
    Resize(list.targetWidth, list.targetHeight);
    ops_.clear();
    covers_.clear();
    coversFrom_ = 0;
    textured_.clear();
    tris_.clear();
    texelX_.clear();
    rowWeight_.assign(static_cast<std::size_t>(height_) + 1, 0);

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

    const auto fill = [this](std::uint32_t color) {
        CloseCovers();
        ops_.push_back({Op::Kind::Fill, 0, height_, 0, 0, color, 0, width_});
        Weigh(0, height_, width_ / 4);
    };
    // Large opaque rectangles (the soil) first, so that whatever lies wholly under a later one
    // (the backdrop behind the soil, and what is drawn over the backdrop) is not drawn at all.
    FindSolids(list);
    nextSolid_ = 0;
    // Black under everything, unless the first camera clears the whole picture anyway, or
    // opaque bands hide it all (a clear is a picture's worth of writing).
    if ((list.passes.empty() || list.passes.front().firstCommand != 0 ||
         !list.passes.front().clear) &&
        !PictureBuried(0))
        fill(Pack(0, 0, 0, 255));
    std::size_t pass = 0;
    for (std::size_t ci = 0; ci <= list.commands.size(); ++ci) {
        while (pass < list.passes.size() && list.passes[pass].firstCommand == ci) {
            const DrawPass& p = list.passes[pass++];
            if (p.clear && !PictureBuried(static_cast<std::uint64_t>(ci) << 32))
                fill(PackColor(p.clearColor));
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
                CloseCovers();
                const int y0 = FirstCentreFrom(std::min({tri[0]->y, tri[1]->y, tri[2]->y}));
                const int y1 = FirstCentreFrom(std::max({tri[0]->y, tri[1]->y, tri[2]->y}) + 1);
                const int x0 = FirstCentreFrom(std::min({tri[0]->x, tri[1]->x, tri[2]->x}));
                const int x1 = FirstCentreFrom(std::max({tri[0]->x, tri[1]->x, tri[2]->x}) + 1);
                ops_.push_back({Op::Kind::Triangle, y0, y1,
                                static_cast<std::uint32_t>(tris_.size()), 0, 0, 0, 0});
                tris_.push_back({i0, i1, i2, tex});
                Weigh(y0, y1, 16 + std::clamp(x1 - x0, 0, width_) * 4);
            }
            k += 3;
        }
    }
    CloseCovers();
}

void SoftwareCanvas::Paint(bool offered) {
    // Each row's weight is what the things reaching it add; a row of tiles weighs its rows.
    weight_.assign(static_cast<std::size_t>((height_ + kTile - 1) / kTile), 0);
    std::int64_t row = 0, total = 0;
    for (int y = 0; y < height_; ++y) {
        row += rowWeight_[static_cast<std::size_t>(y)];
        weight_[static_cast<std::size_t>(y / kTile)] += row;
        total += row;
    }
    // Waking the other core costs a few microseconds: worth it for a full frame, not for a
    // picture of a few sprites.
    constexpr std::int64_t kWorthSharing = 40000;
    const int tileRows = static_cast<int>(weight_.size());
    shared_ = threads_ == 2 && tileRows >= 4 && total >= kWorthSharing;
    strips_.clear();
    if (shared_) {
        // Strips of about the same weight, on tiles' edges, few enough that each is worth
        // taking and enough that the two cores end close together.
        const int n = std::min(12, tileRows / 2);
        std::int64_t reached = 0;
        int from = 0;
        for (int t = 0; t < tileRows; ++t) {
            reached += weight_[static_cast<std::size_t>(t)];
            const int edge = std::min(height_, (t + 1) * kTile);
            const bool last = t + 1 == tileRows;
            if (last || reached * n >= total * static_cast<std::int64_t>(strips_.size() + 1)) {
                strips_.push_back({from, edge});
                from = edge;
            }
        }
        if (!offered) {
            if (!helper_) helper_ = std::make_unique<Helper>(*this);
            helper_->Offer();
            offered = true;
        }
    } else {
        strips_.push_back({0, height_});
    }
    SortCovers();
    untaken_.store(static_cast<std::uint64_t>(strips_.size()) << 32, std::memory_order_relaxed);
    if (!offered) {
        PaintStrips(bands_[0], false);
        return;
    }
    helper_->Ready();
    PaintStrips(bands_[0], false);
    helper_->Finish();
}

void SoftwareCanvas::PaintStrips(Band& band, bool fromBelow) {
    // This thread takes strips from the top down, the other core from the bottom up: each keeps
    // painting about the rows it painted last frame, which stay in its own cache.
    std::uint64_t left = untaken_.load(std::memory_order_relaxed);
    for (;;) {
        const std::uint32_t top = static_cast<std::uint32_t>(left),
                            bottom = static_cast<std::uint32_t>(left >> 32);
        if (top >= bottom) return;
        const std::uint64_t rest = fromBelow
                                       ? (static_cast<std::uint64_t>(bottom - 1) << 32) | top
                                       : (static_cast<std::uint64_t>(bottom) << 32) | (top + 1);
        if (!untaken_.compare_exchange_weak(left, rest, std::memory_order_relaxed)) continue;
        const std::size_t strip = fromBelow ? bottom - 1 : top;
        band.r0 = strips_[strip].first;
        band.r1 = strips_[strip].second;
        band.covers = strips_.size() > 1 ? &stripCovers_[strip] : nullptr;
        band.nextCover = 0;
        PaintBand(band);
        left = untaken_.load(std::memory_order_relaxed);
    }
}

void SoftwareCanvas::PaintBand(Band& band) {
    const int r0 = band.r0, r1 = band.r1;
    for (const Op& op : ops_) {
        if (op.y1 <= r0 || op.y0 >= r1) continue;
        const int y0 = std::max(op.y0, r0), y1 = std::min(op.y1, r1);
        switch (op.kind) {
            case Op::Kind::Fill:
                std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(y0) * width_,
                          pixels_.begin() + static_cast<std::ptrdiff_t>(y1) * width_, op.color);
                break;
            case Op::Kind::Covers:
                DrawCovers(op, band);
                break;
            case Op::Kind::Flat:
                FillRect(op.x0, y0, op.x1, y1, op.color);
                break;
            case Op::Kind::Textured:
                PaintTextured(textured_[op.first], r0, r1);
                break;
            case Op::Kind::Triangle: {
                const Tri& t = tris_[op.first];
                Triangle(corners_[t.i0], corners_[t.i1], corners_[t.i2], t.tex, r0, r1);
                break;
            }
        }
    }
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

void SoftwareCanvas::DrawCovers(const Op& op, Band& band) {
    const int y0 = std::max(op.y0, band.r0), y1 = std::min(op.y1, band.r1);
    std::fill(covered_.begin() + static_cast<std::ptrdiff_t>(y0) * coveredWords_,
              covered_.begin() + static_cast<std::ptrdiff_t>(y1) * coveredWords_, 0ull);
    std::fill(
        fullTiles_.begin() + static_cast<std::ptrdiff_t>(tilesAt_ + (y0 / kTile) * tileWords_),
        fullTiles_.begin() +
            static_cast<std::ptrdiff_t>(tilesAt_ + (y1 + kTile - 1) / kTile * tileWords_),
        0ull);
    // The topmost first: a pixel once written is what the picture shows there. The lowest
    // needs no record of the tiles it fills: nothing is drawn after it.
    if (!band.covers) {
        for (std::uint32_t i = op.last; i-- > op.first;) {
            const Cover& c = covers_[i];
            if (c.y1 > band.r0 && c.y0 < band.r1) DrawCover(c, i > op.first, band);
        }
        return;
    }
    // The strip's own covers of the run, which come next in its list.
    const std::vector<std::uint32_t>& mine = *band.covers;
    std::size_t end = band.nextCover;
    while (end < mine.size() && mine[end] < op.last) ++end;
    for (std::size_t k = end; k-- > band.nextCover;)
        DrawCover(covers_[mine[k]], mine[k] > op.first, band);
    band.nextCover = end;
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
bool SoftwareCanvas::DrawNarrowCover(const Cover& c, int y0, int y1, int kFirst, int kLast,
                                     const std::uint64_t* range) {
    const int d = c.tx0 - c.x0;
    // Each row's texels from tx0 on as one word, bit 0 standing for pixel x0: the first
    // picture word holds them from bit x0 - 64 kFirst on.
    const int p0 = (kFirst << 6) - c.x0;
    const bool two = kLast > kFirst;
    const std::uint64_t range0 = range[kFirst], range1 = two ? range[kLast] : 0;
    const int words = c.bits->words;
    const std::size_t ty0 = static_cast<std::size_t>(c.ty0 + (y0 - c.y0));
    const std::uint64_t* opaque = c.bits->opaque.data() + ty0 * c.bits->stride;
    const std::size_t texRow = static_cast<std::size_t>(c.tex->width) * 4;
    const std::uint8_t* srcRow = c.tex->pixels.data() + ty0 * texRow;
    bool changed = false;
    for (int y = y0; y < y1; ++y, opaque += c.bits->stride, srcRow += texRow) {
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

bool SoftwareCanvas::Hidden(const Cover& c, int r0, int r1) const {
    const int tx0 = c.x0 / kTile, tx1 = (c.x1 - 1) / kTile;
    for (int ty = std::max(c.y0, r0) / kTile; ty <= (std::min(c.y1, r1) - 1) / kTile; ++ty) {
        const std::uint64_t* full =
            fullTiles_.data() + tilesAt_ + static_cast<std::size_t>(ty) * tileWords_;
        for (int k = tx0 >> 6; k <= tx1 >> 6; ++k) {
            const std::uint64_t need = BitRange(std::max(tx0, k << 6) - (k << 6),
                                                std::min(tx1 + 1, (k + 1) << 6) - (k << 6));
            if ((full[k] & need) != need) return false;
        }
    }
    return true;
}

void SoftwareCanvas::MarkFullTiles(const Cover& c, int r0, int r1) {
    const int tx0 = c.x0 / kTile, tx1 = (c.x1 - 1) / kTile;
    for (int ty = std::max(c.y0, r0) / kTile; ty <= (std::min(c.y1, r1) - 1) / kTile; ++ty) {
        std::uint64_t* full =
            fullTiles_.data() + tilesAt_ + static_cast<std::size_t>(ty) * tileWords_;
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

void SoftwareCanvas::DrawCover(const Cover& c, bool mark, Band& band) {
    // Only the band's rows of it.
    const int y0 = std::max(c.y0, band.r0), y1 = std::min(c.y1, band.r1);
    // Under what is drawn already, wherever it lies: nothing to do.
    if (Hidden(c, y0, y1)) return;
    bool changed = false;
    // The picture's words the rectangle reaches, and the bits of each that lie inside it.
    const int kFirst = c.x0 >> 6, kLast = (c.x1 - 1) >> 6;
    if (band.wordRange.size() < static_cast<std::size_t>(kLast - kFirst + 1))
        band.wordRange.resize(static_cast<std::size_t>(kLast - kFirst + 1));
    for (int k = kFirst; k <= kLast; ++k)
        band.wordRange[static_cast<std::size_t>(k - kFirst)] =
            BitRange(std::max(c.x0, k << 6) - (k << 6), std::min(c.x1, (k + 1) << 6) - (k << 6));
    const std::uint64_t* range = band.wordRange.data() - kFirst;
    // Pixel x shows texel x + d: picture word k is made of the texel bits from 64 k + d on.
    const int d = c.tx0 - c.x0;
    if (c.tex && c.x1 - c.x0 <= 64) {
        changed = DrawNarrowCover(c, y0, y1, kFirst, kLast, range);
        if (changed && mark) MarkFullTiles(c, y0, y1);
        return;
    }
    const std::size_t texRow = c.tex ? static_cast<std::size_t>(c.tex->width) * 4 : 0;
    for (int y = y0; y < y1; ++y) {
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
    if (changed && mark) MarkFullTiles(c, y0, y1);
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
    // eight pixels blended at a time, each channel as Blend does it.
    const std::uint32_t ia = 255 - a;
    const std::uint32_t rb = (color & 0x00FF00FFu) * a;
    const std::uint32_t ga = (((color >> 8) & 0xFFu) | 0x00FF0000u) * a;
    Lanes8 share, keep;
    for (int i = 0; i < 32; ++i) {
        const std::uint32_t channel = i % 4 == 3 ? 255u : (color >> (8 * (i % 4))) & 0xFFu;
        share[i] = static_cast<std::uint16_t>(channel * a);
        keep[i] = static_cast<std::uint16_t>(ia);
    }
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        int x = x0;
        for (; x + 8 <= x1; x += 8) {
            Bytes8 d;
            std::memcpy(&d, row + x, 32);
            const Lanes8 v = share + __builtin_convertvector(d, Lanes8) * keep;
            const Bytes8 out = __builtin_convertvector((v + 1 + (v >> 8)) >> 8, Bytes8);
            std::memcpy(row + x, &out, 32);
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
        AddFlat(x0, y0, x1, y1, a.color);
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
    const std::size_t columns = texelX_.size();
    if (!run)
        for (int x = x0; x < x1; ++x) texelX_.push_back(columnOf(x));
    // Rows likewise.
    const int ty0 = rowOf(y0);
    const bool rowsInStep = inStep(startV, stepV, y0, y1, tex->height);
    const std::uint32_t mod = a.color;
    // A few texels of one colour stretched over the rectangle (a veil, a bar): a flat fill.
    if (!run && (x1 - x0) * (y1 - y0) > 64) {
        const auto [lo, hi] = std::minmax_element(
            texelX_.begin() + static_cast<std::ptrdiff_t>(columns), texelX_.end());
        const int rowA = std::min(ty0, rowOf(y1 - 1)), rowB = std::max(ty0, rowOf(y1 - 1));
        if ((*hi - *lo + 1) * (rowB - rowA + 1) <= 64) {
            const std::uint32_t t = Texel(*tex, *lo, rowA);
            bool uniform = true;
            for (int ty = rowA; ty <= rowB && uniform; ++ty)
                for (int tx = *lo; tx <= *hi && uniform; ++tx) uniform = Texel(*tex, tx, ty) == t;
            if (uniform) {
                const std::uint32_t flat = Modulate(t, mod);
                texelX_.resize(columns);
                if ((flat >> 24) == 255) {
                    cover = {x0, y0, x1, y1, nullptr, nullptr, 0, 0, flat};
                    return RectKind::Cover;
                }
                if (probe) return RectKind::Drawn;
                AddFlat(x0, y0, x1, y1, flat);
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
    if (probe) {
        texelX_.resize(columns);
        return RectKind::Drawn;
    }
    CloseCovers();
    ops_.push_back(
        {Op::Kind::Textured, y0, y1, static_cast<std::uint32_t>(textured_.size()), 0, 0, 0, 0});
    textured_.push_back(
        {x0, y0, x1, y1, tex, tx0, ty0, run, rowsInStep, mod, columns, startV, stepV});
    Weigh(y0, y1, 16 + (x1 - x0) * 2);
    return RectKind::Drawn;
}

void SoftwareCanvas::AddFlat(int x0, int y0, int x1, int y1, std::uint32_t color) {
    CloseCovers();
    ops_.push_back({Op::Kind::Flat, y0, y1, 0, 0, color, x0, x1});
    Weigh(y0, y1, 8 + (x1 - x0) / 2);
}

void SoftwareCanvas::PaintTextured(const Textured& t, int r0, int r1) {
    const Image* tex = t.tex;
    const int x0 = t.x0, x1 = t.x1, tx0 = t.tx0;
    const std::uint32_t mod = t.mod;
    const int tw = tex->width;
    const std::int32_t* texelX = texelX_.data() + t.columns;
    const auto* base = tex->pixels.data();
    const bool spans = tex->rowSpans.size() == 2 * static_cast<std::size_t>(tex->height);
    for (int y = std::max(t.y0, r0); y < std::min(t.y1, r1); ++y) {
        const int ty = t.rowsInStep ? t.ty0 + (y - t.y0)
                                    : TexelAt(t.startV + (y + 0.5) * t.stepV, tex->height);
        const std::uint8_t* srcRow = base + static_cast<std::size_t>(ty) * tw * 4;
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        if (t.run) {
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
                    std::uint32_t texel;
                    std::memcpy(&texel, s, 4);
                    Put(row[x], Modulate(texel, mod));
                }
        } else {
            for (int x = x0; x < x1; ++x) {
                std::uint32_t texel;
                std::memcpy(&texel, srcRow + static_cast<std::size_t>(texelX[x - x0]) * 4, 4);
                Put(row[x], Modulate(texel, mod));
            }
        }
    }
}

void SoftwareCanvas::Triangle(const Corner& a, const Corner& b0, const Corner& c0, const Image* tex,
                              int r0, int r1) {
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
    const int y0 = std::max(r0, FirstCentreFrom(std::min({a.y, b.y, c.y})));
    const int y1 = std::min(r1 - 1, FirstCentreFrom(std::max({a.y, b.y, c.y}) + 1) - 1);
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

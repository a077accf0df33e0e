/*
 * Turns tagged text into textured glyph quads. ParseTags strips the colour tags into one run per
 * character, and Layout breaks the runs into lines and places them in whole font pixels before
 * scaling to world units. The runs, info_.characters and glyphs_ share one index, so entry i is
 * the same character in each. Callers edit info_, while Draw reads the separate copy drawn_, which
 * UpdateVertexData refreshes. Layout is lazy: a stored key of the inputs decides whether it must
 * run again, and each run overwrites both copies.
 */
#include "engine/render/TextRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.hpp"
#include "engine/assets/BitmapFont.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/GameObject.hpp"

namespace pk {

namespace {

// The default font. One the loaded art holds is kept by name and found again after the art is
// loaded again (or dropped), so it never points at a font a reload freed; a font the caller made
// itself is kept as given and lives as long as the caller keeps it.
struct DefaultFont {
    const BitmapFont* own = nullptr;
    std::string name = "default";
    const BitmapFont* found = nullptr;
    unsigned generation = 0;
    // Tells a lookup not yet made from one that found no font, since `found` is null in both
    // cases.
    bool searched = false;
};

DefaultFont& Default() {
    static DefaultFont font;
    return font;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "<color=#RRGGBBAA>" or "<color=#RRGGBB>" at `i`: the colour and the tag's length.
bool ParseOpenTag(const std::string& s, std::size_t i, Color& out, std::size_t& len) {
    static const std::string kOpen = "<color=#";
    if (s.compare(i, kOpen.size(), kOpen) != 0) return false;
    std::size_t hexStart = i + kOpen.size();
    std::size_t close = s.find('>', hexStart);
    if (close == std::string::npos) return false;
    std::size_t digits = close - hexStart;
    if (digits != 6 && digits != 8) return false;
    // Six digits leave the last two at 15, which makes alpha 255. "FF8000" gives red 255, green 8
    // * 16 + 0 = 128, blue 0, alpha 255.
    int v[8] = {0, 0, 0, 0, 0, 0, 15, 15};
    for (std::size_t k = 0; k < digits; ++k) {
        v[k] = HexDigit(s[hexStart + k]);
        if (v[k] < 0) return false;
    }
    out = {(v[0] * 16 + v[1]) / 255.f, (v[2] * 16 + v[3]) / 255.f, (v[4] * 16 + v[5]) / 255.f,
           (v[6] * 16 + v[7]) / 255.f};
    // Counts from '<' through '>': 8 characters of opening, 8 digits and the bracket make 17, or
    // 15 with six digits.
    len = close + 1 - i;
    return true;
}

}  // namespace

void TextRenderer::SetDefaultFont(const BitmapFont* f) {
    DefaultFont& d = Default();
    // Forces a new lookup on the next defaultFont(), as the name may change while the art
    // generation does not.
    d.searched = false;
    d.own = f && !Assets::HoldsFont(f) ? f : nullptr;
    d.name = f && !d.own ? f->name : "default";
}

const BitmapFont* TextRenderer::defaultFont() {
    DefaultFont& d = Default();
    if (d.own) return d.own;
    // A failed lookup is cached too, so a missing font is not searched for again until the
    // generation changes or another default is set.
    if (!d.searched || d.generation != Assets::Generation()) {
        d.found = Assets::Font(d.name);
        d.generation = Assets::Generation();
        d.searched = true;
    }
    return d.found;
}

// A malformed opening tag is not consumed, so its characters come out as ordinary text. Tags left
// open at the end simply colour the rest.
std::vector<TextRenderer::Run> TextRenderer::ParseTags(const std::string& s, Color base) {
    std::vector<Run> runs;
    std::vector<Color> stack;
    static const std::string kClose = "</color>";
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            Color c;
            std::size_t len = 0;
            if (ParseOpenTag(s, i, c, len)) {
                stack.push_back(c);
                i += len;
                continue;
            }
            if (s.compare(i, kClose.size(), kClose) == 0) {
                // A closing tag without an opening one is still removed from the text and leaves
                // the base colour in force.
                if (!stack.empty()) stack.pop_back();
                i += kClose.size();
                continue;
            }
        }
        char32_t ch = NextCodepoint(s, i);
        Color c = base;
        if (!stack.empty()) {
            const Color& t = stack.back();
            // With a label faded to 0.25, an opaque tag draws at 0.25; a tag at 0.5 on an opaque
            // label stays at 0.5.
            c = {t.r, t.g, t.b, std::min(t.a, base.a)};
        }
        runs.push_back({ch, c});
    }
    return runs;
}

const BitmapFont* TextRenderer::UsedFont() const {
    return font ? font : defaultFont();
}

int TextRenderer::pixelScale() const {
    const BitmapFont* f = UsedFont();
    if (!f || fontSize <= 0.f || f->lineHeight <= 0) return 1;
    // A font size of 40 with a line height of 16 gives 2.5, which lround takes to 3; a size of 5
    // gives 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::lround(fontSize / f->lineHeight)));
}

TextRenderer::LayoutKey TextRenderer::Key() const {
    return {text,     color,       fontSize,   alignment,
            maxWidth, lineSpacing, UsedFont(), Assets::Generation()};
}

bool TextRenderer::LaidOutAsNow() const {
    const LayoutKey& k = laidOut_;
    return hasLayout_ && k.fontSize == fontSize && k.alignment == alignment &&
           k.maxWidth == maxWidth && k.lineSpacing == lineSpacing && k.color == color &&
           k.artGeneration == Assets::Generation() && k.font == UsedFont() && k.text == text;
}

// Runs even when the key still matches, so it also resets characters that an effect has moved.
void TextRenderer::ForceMeshUpdate() {
    Layout();
}

// The reference is to the live layout. A later Layout refills the vector, so references to single
// characters must not be kept across one.
TextInfo& TextRenderer::textInfo() {
    if (!LaidOutAsNow()) Layout();
    return info_;
}

void TextRenderer::UpdateVertexData() {
    // Only a layout that was never made is made here. A stale one is copied as it stands, and the
    // next Draw replaces it.
    if (!hasLayout_) Layout();
    drawn_ = info_.characters;
}

Vec2 TextRenderer::preferredSize() {
    // Called for its side effect: it brings blockSize_ up to date.
    textInfo();
    return blockSize_;
}

void TextRenderer::Layout() {
    laidOut_ = Key();
    hasLayout_ = true;
    info_.characters.clear();
    glyphs_.clear();
    info_.lineCount = 0;
    blockSize_ = {};

    std::vector<Run> runs = ParseTags(text, color);
    const BitmapFont* f = UsedFont();
    const int k = pixelScale();
    const float unit = static_cast<float>(k) / 100.f;  // world units per font pixel

    auto advanceOf = [&](char32_t ch) -> int {
        if (!f) return 0;
        if (ch == U' ') return f->spaceAdvance;
        const Glyph* g = f->FindOrMissing(ch);
        return g ? g->advance : 0;
    };

    // Lines as index ranges into runs; greedy breaks at spaces past maxWidth.
    struct Line {
        std::size_t begin, end;  // [begin, end) of runs, the break character excluded
        int width;
    };
    std::vector<Line> lines;
    // The limit is in font pixels: a maxWidth of 2 at scale 3 is 2 / 0.03, floored to 66. Zero
    // turns breaking off.
    const int limit = maxWidth > 0.f ? static_cast<int>(std::floor(maxWidth / unit)) : 0;
    std::size_t start = 0;
    int width = 0;
    std::size_t lastSpace = std::string::npos;
    int widthAtSpace = 0;
    // Going one past the last run closes the final line without a newline. Empty text therefore
    // still makes one empty line, one line height tall.
    for (std::size_t i = 0; i <= runs.size(); ++i) {
        if (i == runs.size() || runs[i].ch == U'\n') {
            lines.push_back({start, i, width});
            start = i + 1;
            width = 0;
            lastSpace = std::string::npos;
            continue;
        }
        if (runs[i].ch == U' ') {
            lastSpace = i;
            // Taken before the space's own advance is added, so a space at a break does not widen
            // the line or shift its centring.
            widthAtSpace = width;
        }
        width += advanceOf(runs[i].ch);
        // With every advance 6 and a limit of 30, "aaa bbb" reaches 36 at the second b. The line
        // closes at the space with width 18, and the new one starts with "bb" measured as 12. A
        // word with no space before it on its line runs past the limit whole.
        if (limit > 0 && width > limit && lastSpace != std::string::npos && runs[i].ch != U' ') {
            lines.push_back({start, lastSpace, widthAtSpace});
            start = lastSpace + 1;
            width = 0;
            for (std::size_t j = start; j <= i; ++j) width += advanceOf(runs[j].ch);
            lastSpace = std::string::npos;
        }
    }

    const int lineHeight = f ? f->lineHeight : 0;
    const int ascent = f ? f->ascent : 0;
    const int lines_n = static_cast<int>(lines.size());
    const int blockH = lines_n * lineHeight + std::max(0, lines_n - 1) * lineSpacing;
    int blockW = 0;
    for (auto& l : lines) blockW = std::max(blockW, l.width);
    blockSize_ = {blockW * unit, blockH * unit};
    info_.lineCount = lines_n;

    // Vertical placement of the block's top, in font pixels above the origin.
    int top = 0;
    switch (alignment) {
        case TextAlignment::TopLeft:
        case TextAlignment::Top:
        case TextAlignment::TopRight:
            top = 0;
            break;
        case TextAlignment::Left:
        case TextAlignment::Center:
        case TextAlignment::Right:
            // Integer halves keep the block on whole font pixels: a height of 33 gives 16.
            top = blockH / 2;
            break;
        // The bottom alignments: the block stands wholly above the origin.
        default:
            top = blockH;
            break;
    }

    info_.characters.resize(runs.size());
    glyphs_.assign(runs.size(), nullptr);
    // Characters that end a line (breaks) still get an entry, at the line's end.
    for (int li = 0; li < lines_n; ++li) {
        const Line& l = lines[static_cast<std::size_t>(li)];
        int x = 0;
        switch (alignment) {
            case TextAlignment::TopLeft:
            case TextAlignment::Left:
            case TextAlignment::BottomLeft:
                x = 0;
                break;
            case TextAlignment::Top:
            case TextAlignment::Center:
            case TextAlignment::Bottom:
                x = -(l.width / 2);
                break;
            default:
                x = -l.width;
                break;
        }
        // Y runs up, so later lines subtract. With top 0, ascent 12, line height 16 and spacing 2,
        // the second baseline is at -30.
        int baseline = top - ascent - li * (lineHeight + lineSpacing);
        // Takes in the break character after the line; the last line has none, hence the cap.
        // Together the lines cover each run exactly once, so no entry stays unfilled.
        std::size_t end = std::min(l.end + 1, runs.size());
        for (std::size_t i = l.begin; i < end; ++i) {
            TextCharacter& c = info_.characters[i];
            c.ch = runs[i].ch;
            c.lineNumber = li;
            for (auto& col : c.colors) col = runs[i].color;
            const Glyph* g = nullptr;
            bool breakChar = i >= l.end;
            if (f && !breakChar && c.ch != U' ' && c.ch != U'\n' && c.ch != U'\t')
                g = f->FindOrMissing(c.ch);
            float x0, x1, y0, y1;
            if (g && g->width > 0 && g->height > 0) {
                x0 = static_cast<float>(x + g->offsetX);
                x1 = x0 + g->width;
                y1 = static_cast<float>(baseline + g->offsetY);
                y0 = y1 - g->height;
                c.isVisible = true;
                glyphs_[i] = g;
            } else {
                // Spaces and breaks collapse to a point at the pen position, so they still have a
                // usable place in the line.
                x0 = x1 = static_cast<float>(x);
                y0 = y1 = static_cast<float>(baseline);
                c.isVisible = false;
            }
            c.vertices[0] = {x0 * unit, y0 * unit, 0.f};
            c.vertices[1] = {x0 * unit, y1 * unit, 0.f};
            c.vertices[2] = {x1 * unit, y1 * unit, 0.f};
            c.vertices[3] = {x1 * unit, y0 * unit, 0.f};
            if (!breakChar) x += advanceOf(c.ch);
        }
    }
    drawn_ = info_.characters;
}

void TextRenderer::Draw(DrawContext& ctx) {
    if (!LaidOutAsNow()) Layout();
    const BitmapFont* f = UsedFont();
    if (!f) return;
    Affine2D m = WorldMatrixFor(ctx);
    bool axisAligned = std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    // Unrotated text lies on the pixel grid of the target: the origin is snapped once and each
    // corner keeps its whole-pixel distance from it. Rounding every corner on its own would let
    // two corners of one glyph that sit near a half pixel round apart, and the glyph would lose
    // or gain a row or a column.
    const Vec2 origin = ctx.camera.WorldToTargetPoint(m.Apply(Vec3{}));
    // Floor of x + 0.5 sends halves upward on both sides of zero, so -2.5 becomes -2 where
    // std::round would give -3.
    const Vec2 snappedOrigin{std::floor(origin.x + 0.5f), std::floor(origin.y + 0.5f)};
    // The caller can resize the characters before UpdateVertexData, so the two lengths may differ.
    std::size_t n = std::min(drawn_.size(), glyphs_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const TextCharacter& c = drawn_[i];
        const Glyph* g = glyphs_[i];
        if (!c.isVisible || !g) continue;
        const auto& sheet = g->sprite.sheet ? g->sprite.sheet : f->sheet;
        if (!sheet || sheet->width <= 0 || sheet->height <= 0) continue;
        if (c.colors[0].a <= 0.f && c.colors[1].a <= 0.f && c.colors[2].a <= 0.f &&
            c.colors[3].a <= 0.f)
            continue;  // typed-in text hides the rest of the line as fully transparent
        float u0 = TexelCoord(g->sprite.x, sheet->width);
        float v0 = TexelCoord(g->sprite.y, sheet->height);
        float u1 = TexelCoord(g->sprite.x + g->sprite.width, sheet->width);
        float v1 = TexelCoord(g->sprite.y + g->sprite.height, sheet->height);
        // Same corner order as the vertices, from bottom left clockwise. Sheet rows run downward,
        // so v0 goes with the top corners.
        const Vec2 uvs[4] = {{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}};
        Vertex q[4];
        for (int k = 0; k < 4; ++k) {
            Vec2 t = ctx.camera.WorldToTargetPoint(m.Apply(c.vertices[k]));
            // With the origin at 10.4 and a corner at 17.6, the origin snaps to 10 and the
            // distance 7.2 to 7, giving 17. Vertices moved by effects are snapped in the same way.
            if (axisAligned)
                t = {snappedOrigin.x + std::round(t.x - origin.x),
                     snappedOrigin.y + std::round(t.y - origin.y)};
            q[k] = {t, c.colors[k], uvs[k]};
        }
        Submit(ctx, sheet, q, 4, kQuadTris, 6);
    }
}

}  // namespace pk

/*
 * Draws the sprites of a set onto one PNG with labels beneath them. Frames of an animation share a
 * cell, and a sprite that no animation uses gets its own. The cells are first placed in rows,
 * because the image can only be created once the total height is known; then a checkered
 * background is painted and pictures and labels are blended over it. Cells point into the given
 * set and placements point to cells, so neither may change until drawing is done.
 */
#include "ContactSheet.hpp"

#include <algorithm>
#include <set>

#include "engine/assets/BitmapFont.hpp"
#include "engine/assets/ImageIO.hpp"

namespace pelkira_atlas {

namespace {

constexpr int kSheetWidth = 1800;
constexpr int kGap = 10;

// Mixes by source alpha and drops pixels outside the sheet. A source value of 200 with white tint
// and alpha 128 over 50 gives (200 * 128 + 50 * 127) / 255 = 125. Destination alpha is left alone,
// so the background must already be opaque.
void Blend(pk::Image& dst, int x, int y, const std::uint8_t* src, const std::uint8_t tint[3]) {
    if (x < 0 || y < 0 || x >= dst.width || y >= dst.height || src[3] == 0) return;
    std::uint8_t* d = dst.At(x, y);
    int a = src[3];
    for (int c = 0; c < 3; ++c) {
        int s = src[c] * tint[c] / 255;
        d[c] = static_cast<std::uint8_t>((s * a + d[c] * (255 - a)) / 255);
    }
}

void DrawImage(pk::Image& dst, const pk::Image& img, int x0, int y0, int scale) {
    const std::uint8_t white[3] = {255, 255, 255};
    for (int y = 0; y < img.height * scale; ++y)
        for (int x = 0; x < img.width * scale; ++x)
            Blend(dst, x0 + x, y0 + y, img.At(x / scale, y / scale), white);
}

void DrawText(pk::Image& dst, const pk::BitmapFont& font, const std::string& text, int x, int top) {
    const std::uint8_t tint[3] = {235, 228, 210};
    // offsetY counts up from the baseline: with top 100, ascent 10 and offsetY 8 the glyph starts
    // at row 102.
    int baseline = top + font.ascent;
    for (std::size_t i = 0; i < text.size();) {
        const pk::Glyph* g = font.FindOrMissing(pk::NextCodepoint(text, i));
        if (!g) continue;
        for (int gy = 0; gy < g->height; ++gy)
            for (int gx = 0; gx < g->width; ++gx)
                Blend(dst, x + g->offsetX + gx, baseline - g->offsetY + gy,
                      font.sheet->At(g->sprite.x + gx, g->sprite.y + gy), tint);
        x += g->advance;
    }
}

struct Cell {
    std::vector<const pk::SpriteSource*> sprites;  // one, or the frames of a list
    std::string label;
};

}  // namespace

bool WriteContactSheet(const pk::SpriteSourceSet& set, const std::string& fontPath, int scale,
                       const std::string& path, std::string& error) {
    pk::BitmapFont font;
    if (!pk::BitmapFont::LoadFile(fontPath, font, error)) return false;
    std::vector<Cell> cells;
    std::set<std::string> inAnimation;
    auto find = [&](const std::string& name) -> const pk::SpriteSource* {
        for (const auto& s : set.sprites)
            if (s.name == name) return &s;
        return nullptr;
    };
    for (const auto& a : set.animations) {
        Cell c;
        // The count is of listed frames, so a list of four with one not in the set shows three
        // pictures labelled (4).
        c.label = a.name + " (" + std::to_string(a.frames.size()) + ")";
        for (const auto& f : a.frames)
            if (const auto* s = find(f)) {
                c.sprites.push_back(s);
                inAnimation.insert(f);
            }
        // The sort below reads sprites[0], so a cell must never be empty.
        if (!c.sprites.empty()) cells.push_back(std::move(c));
    }
    for (const auto& s : set.sprites)
        if (!inAnimation.count(s.name)) cells.push_back({{&s}, s.name});
    // Lay out in source order, so related sprites sit together.
    std::stable_sort(cells.begin(), cells.end(),
                     [&](const Cell& a, const Cell& b) { return a.sprites[0] < b.sprites[0]; });

    struct Placed {
        const Cell* cell;
        int x, y;
    };
    std::vector<Placed> placed;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const Cell& c : cells) {
        int w = 0, h = 0;
        for (const auto* s : c.sprites) {
            // Two frames 16 wide at scale 3 take 48 + 4 + 48 = 100 pixels.
            w += s->image.width * scale + (w ? 4 : 0);
            h = std::max(h, s->image.height * scale);
        }
        w = std::max(w, font.MeasureLine(c.label));
        h += font.lineHeight + 4;
        // The right limit is 1790: at x 1700 a cell 90 wide still fits and one 91 wide wraps. A
        // cell too wide for any row stays at the row's start, and Blend cuts it off at the sheet's
        // edge.
        if (x + w > kSheetWidth - kGap && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        placed.push_back({&c, x, y});
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    pk::Image sheet(kSheetWidth, y + rowHeight + kGap);
    for (int py = 0; py < sheet.height; ++py)
        for (int px = 0; px < sheet.width; ++px) {
            std::uint8_t* d = sheet.At(px, py);
            bool check = ((px / 8) + (py / 8)) % 2;
            d[0] = check ? 58 : 50;
            d[1] = check ? 54 : 47;
            d[2] = check ? 64 : 56;
            d[3] = 255;
        }
    for (const Placed& p : placed) {
        int h = 0;
        for (const auto* s : p.cell->sprites) h = std::max(h, s->image.height * scale);
        int sx = p.x;
        for (const auto* s : p.cell->sprites) {
            // Pictures in a cell share a bottom line: where the tallest is 96 high, one 48 high
            // starts 48 down.
            DrawImage(sheet, s->image, sx, p.y + h - s->image.height * scale, scale);
            sx += s->image.width * scale + 4;
        }
        DrawText(sheet, font, p.cell->label, p.x, p.y + h + 3);
    }
    if (!pk::SavePng(path, sheet)) {
        error = pk::LastImageError();
        return false;
    }
    return true;
}

}  // namespace pelkira_atlas

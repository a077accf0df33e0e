/*
 * Turns a text drawing of a font into glyph metrics plus one packed pixel sheet, and derives
 * scaled and outlined fonts from it. Parse reads the metrics and the rows of '.' and '#' into
 * loose bitmaps, and Build packs those into a sheet and fills the glyph map. Scaled and Outlined
 * first go the other way: Sources cuts the bitmaps back out of the sheet, they are altered, and
 * Build packs them anew, so the font they start from is untouched.
 */
#include "engine/assets/BitmapFont.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace pk {

namespace {

// The rim of the outlined variants: the darkest ink of the art palette, not pure black, so
// it sits with the rest of the art.
constexpr std::uint8_t kRim[4] = {0x1b, 0x14, 0x20, 0xff};
constexpr int kSheetWidth = 256;

// Dropping '\r' lets files with Windows line ends parse the same as others.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// The whole trimmed value must be a number that fits an int: "12px" stops at 'p' and fails.
bool ParseInt(std::string_view s, int& out) {
    s = Trim(s);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

bool IsPixelRow(std::string_view s) {
    return !s.empty() && s.find_first_not_of(".#") == std::string_view::npos;
}

// "A", "é" or "U+00E9".
bool ParseCodepoint(std::string_view s, char32_t& out) {
    if (s.size() > 2 && (s[0] == 'U' || s[0] == 'u') && s[1] == '+') {
        unsigned value = 0;
        auto [p, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), value, 16);
        if (ec != std::errc{} || p != s.data() + s.size()) return false;
        out = value;
        return true;
    }
    std::size_t i = 0;
    out = NextCodepoint(s, i);
    // Exactly one character must be there: "ab" leaves i at 1 of 2 and fails. Malformed bytes come
    // back as 0xFFFD, so that character can only be given as U+FFFD.
    return i == s.size() && out != 0xFFFD;
}

}  // namespace

// The caller must pass i < s.size(). Each call moves i on by at least one byte, even on malformed
// input, so a loop over a string ends.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The high bits of the first byte give the number of bytes to follow; a stray continuation
    // byte such as 0x80 matches no pattern and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
        ++i;
        return c;
    }
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    if (i + extra >= s.size()) {  // cut off mid-character
        i = s.size();
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the first byte. For é, bytes 0xC3 0xA9, extra is 1: 0xC3
    // & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cont = byte(i + k);
        if ((cont & 0xC0) != 0x80) {
            // Stops on the offending byte instead of past it, so a valid character that starts
            // there is still decoded by the next call.
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cont & 0x3F);
    }
    i += extra + 1;
    return cp;
}

const Glyph* BitmapFont::Find(char32_t ch) const {
    auto it = glyphs_.find(ch);
    return it == glyphs_.end() ? nullptr : &it->second;
}

const Glyph* BitmapFont::FindOrMissing(char32_t ch) const {
    if (const Glyph* g = Find(ch)) return g;
    return Find(missing_);
}

int BitmapFont::MeasureLine(std::string_view utf8) const {
    int width = 0;
    bool any = false;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t ch = NextCodepoint(utf8, i);
        if (ch == U'\n') break;
        if (const Glyph* g = FindOrMissing(ch)) {
            width += g->advance;
            any = true;
        }
    }
    // Each advance includes the gap after its glyph, and the last gap is not part of the line. Two
    // glyphs 5 wide with spacing 1 give 6 + 6 - 1 = 11.
    return any ? width - spacing : 0;
}

bool BitmapFont::Parse(std::string_view source, BitmapFont& out, std::string& error) {
    BitmapFont metrics;
    metrics.name = "default";
    int lineGap = 0;
    std::string missingText = "?";
    std::vector<Source> sources;
    struct Pending {
        bool open = false;
        char32_t cp = 0;
        int line = 0;
        std::vector<std::string> rows;
    } pending;

    // Checks and stores the glyph being read, if one is open; it runs at a blank line, at the next
    // entry and at the end of the source. It uses the metrics read so far, so ascent, descent and
    // spacing must stand above the glyphs.
    auto finish = [&]() -> bool {
        if (!pending.open) return true;
        pending.open = false;
        const auto& rows = pending.rows;
        int n = static_cast<int>(rows.size());
        // With ascent 7 and descent 2, a glyph has 7 rows or, if it reaches below the baseline, 9.
        // Both kinds start at the cap height, which is why offsetY is the ascent either way.
        if (n != metrics.ascent && n != metrics.ascent + metrics.descent) {
            error = "line " + std::to_string(pending.line) + ": glyph has " + std::to_string(n) +
                    " rows, expected " + std::to_string(metrics.ascent) + " or " +
                    std::to_string(metrics.ascent + metrics.descent);
            return false;
        }
        Source src{pending.cp, 0, 0, metrics.ascent, {}};
        src.bitmap.width = static_cast<int>(rows[0].size());
        src.bitmap.height = n;
        src.bitmap.rgba.assign(static_cast<std::size_t>(src.bitmap.width) * n * 4, 0);
        for (int y = 0; y < n; ++y) {
            if (static_cast<int>(rows[y].size()) != src.bitmap.width) {
                error = "line " + std::to_string(pending.line + 1 + y) +
                        ": row length differs from the glyph's first row";
                return false;
            }
            for (int x = 0; x < src.bitmap.width; ++x)
                if (rows[y][x] == '#')
                    std::memset(
                        &src.bitmap.rgba[(static_cast<std::size_t>(y) * src.bitmap.width + x) * 4],
                        0xff, 4);
        }
        src.advance = src.bitmap.width + metrics.spacing;
        // Build would silently keep just one of two equal code points, so a repeat is refused
        // here.
        for (const Source& s : sources)
            if (s.codepoint == src.codepoint) {
                error = "line " + std::to_string(pending.line) + ": glyph defined twice";
                return false;
            }
        sources.push_back(std::move(src));
        return true;
    };

    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= source.size()) {
        std::size_t end = source.find('\n', pos);
        if (end == std::string_view::npos) end = source.size();
        std::string_view raw = source.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        std::string_view line = Trim(raw);
        // A comment line inside a glyph does not end it, unlike a blank line.
        if (!line.empty() && line[0] == ';') continue;
        if (line.empty()) {
            if (!finish()) return false;
            continue;
        }
        // Pixel rows count only while a glyph is open; after a blank line they are taken for an
        // entry and refused as unknown.
        if (pending.open && IsPixelRow(line)) {
            pending.rows.emplace_back(line);
            continue;
        }
        if (!finish()) return false;
        std::size_t space = line.find(' ');
        std::string_view key = line.substr(0, space);
        std::string_view value = space == std::string_view::npos ? "" : line.substr(space + 1);
        if (key == "glyph") {
            pending = Pending{true, 0, lineNo, {}};
            if (!ParseCodepoint(value, pending.cp)) {
                error = "line " + std::to_string(lineNo) + ": unknown character '" +
                        std::string(value) + "'";
                return false;
            }
            continue;
        }
        bool ok = true;
        if (key == "font")
            metrics.name = std::string(Trim(value));
        else if (key == "ascent")
            ok = ParseInt(value, metrics.ascent) && metrics.ascent > 0;
        else if (key == "descent")
            ok = ParseInt(value, metrics.descent) && metrics.descent >= 0;
        else if (key == "lineGap")
            ok = ParseInt(value, lineGap);
        else if (key == "spacing")
            ok = ParseInt(value, metrics.spacing);
        else if (key == "space")
            ok = ParseInt(value, metrics.spaceAdvance);
        else if (key == "missing")
            missingText = std::string(Trim(value));
        else {
            error = "line " + std::to_string(lineNo) + ": unknown entry '" + std::string(key) + "'";
            return false;
        }
        if (!ok) {
            error = "line " + std::to_string(lineNo) + ": bad value for '" + std::string(key) + "'";
            return false;
        }
    }
    if (!finish()) return false;
    if (metrics.ascent <= 0 || sources.empty()) {
        error = "font has no ascent or no glyphs";
        return false;
    }
    metrics.lineHeight = metrics.ascent + metrics.descent + lineGap;
    if (!ParseCodepoint(missingText, metrics.missing_) ||
        std::none_of(sources.begin(), sources.end(),
                     [&](const Source& s) { return s.codepoint == metrics.missing_; })) {
        error = "the stand-in glyph '" + missingText + "' is not in the font";
        return false;
    }
    // Spaces are glyphs without ink, so a text layout treats every character the same way.
    for (char32_t blank : {U' ', U'\u00A0'})
        if (std::none_of(sources.begin(), sources.end(),
                         [&](const Source& s) { return s.codepoint == blank; }))
            sources.push_back(Source{blank, metrics.spaceAdvance + metrics.spacing, 0, 0, {}});
    // `out` is first written here, so a failed parse leaves the caller's font as it was.
    out = Build(metrics, std::move(sources));
    return true;
}

bool BitmapFont::LoadFile(const std::string& path, BitmapFont& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open";
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    if (!Parse(text.str(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

BitmapFont BitmapFont::Build(const BitmapFont& metrics, std::vector<Source> sources) {
    // Sources walks an unordered map; sorting makes the layout the same whatever order the glyphs
    // come in.
    std::sort(sources.begin(), sources.end(),
              [](const Source& a, const Source& b) { return a.codepoint < b.codepoint; });
    // Shelf packing with a one-pixel gutter: the glyphs are tiny and nearly the same height.
    struct Place {
        int x, y;
    };
    std::vector<Place> places(sources.size());
    int x = 1, y = 1, shelf = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Bitmap& b = sources[i].bitmap;
        // Glyphs 5 wide start at x 1, 7, 13 and so on. The 42nd starts at 247; the next would
        // start at 253, and 253 + 5 + 1 exceeds 256, so it opens a new shelf.
        if (x + b.width + 1 > kSheetWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        places[i] = {x, y};
        x += b.width + 1;
        shelf = std::max(shelf, b.height);
    }
    auto sheet = std::make_shared<Image>(kSheetWidth, y + shelf + 1);
    BitmapFont font;
    font.name = metrics.name;
    font.scale = metrics.scale;
    font.ascent = metrics.ascent;
    font.descent = metrics.descent;
    font.lineHeight = metrics.lineHeight;
    font.spaceAdvance = metrics.spaceAdvance;
    font.spacing = metrics.spacing;
    font.missing_ = metrics.missing_;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Source& s = sources[i];
        for (int row = 0; row < s.bitmap.height; ++row)
            std::memcpy(sheet->At(places[i].x, places[i].y + row),
                        &s.bitmap.rgba[static_cast<std::size_t>(row) * s.bitmap.width * 4],
                        static_cast<std::size_t>(s.bitmap.width) * 4);
        Glyph g;
        g.codepoint = s.codepoint;
        g.advance = s.advance;
        g.width = s.bitmap.width;
        g.height = s.bitmap.height;
        g.offsetX = s.offsetX;
        g.offsetY = s.offsetY;
        g.sprite.name = font.name + ":" + std::to_string(static_cast<unsigned>(s.codepoint));
        g.sprite.x = places[i].x;
        g.sprite.y = places[i].y;
        g.sprite.width = g.width;
        g.sprite.height = g.height;
        g.sprite.pivot = {0.f, 0.f};
        font.glyphs_.emplace(s.codepoint, std::move(g));
    }
    // Pixels are written while the sheet is still mutable; from here on the font holds it as const
    // and gives the same sheet to its glyph sprites.
    sheet->version++;
    font.sheet = sheet;
    for (auto& [cp, g] : font.glyphs_) g.sprite.sheet = font.sheet;
    return font;
}

// The reverse of Build: copies each glyph's pixels out of the shared sheet, in no particular
// order. A font without glyphs gives an empty list.
std::vector<BitmapFont::Source> BitmapFont::Sources() const {
    std::vector<Source> out;
    for (const auto& [cp, g] : glyphs_) {
        Source s{cp, g.advance, g.offsetX, g.offsetY, {g.width, g.height, {}}};
        s.bitmap.rgba.resize(static_cast<std::size_t>(g.width) * g.height * 4);
        for (int row = 0; row < g.height; ++row)
            std::memcpy(&s.bitmap.rgba[static_cast<std::size_t>(row) * g.width * 4],
                        sheet->At(g.sprite.x, g.sprite.y + row),
                        static_cast<std::size_t>(g.width) * 4);
        out.push_back(std::move(s));
    }
    return out;
}

BitmapFont BitmapFont::Scaled(int factor) const {
    if (factor < 1) factor = 1;
    std::vector<Source> sources = Sources();
    for (Source& s : sources) {
        Bitmap big{s.bitmap.width * factor, s.bitmap.height * factor, {}};
        big.rgba.resize(static_cast<std::size_t>(big.width) * big.height * 4);
        // Each target pixel reads source pixel (x / factor, y / factor): at factor 2, columns 0
        // and 1 both come from column 0.
        for (int y = 0; y < big.height; ++y)
            for (int x = 0; x < big.width; ++x)
                std::memcpy(&big.rgba[(static_cast<std::size_t>(y) * big.width + x) * 4],
                            &s.bitmap.rgba[(static_cast<std::size_t>(y / factor) * s.bitmap.width +
                                            x / factor) *
                                           4],
                            4);
        s.bitmap = std::move(big);
        s.advance *= factor;
        s.offsetX *= factor;
        s.offsetY *= factor;
    }
    BitmapFont metrics = *this;
    metrics.name = name + "_" + std::to_string(factor) + "x";
    metrics.scale = scale * factor;
    metrics.ascent *= factor;
    metrics.descent *= factor;
    metrics.lineHeight *= factor;
    metrics.spaceAdvance *= factor;
    metrics.spacing *= factor;
    return Build(metrics, std::move(sources));
}

// Any pixel with alpha above 0 counts as ink and turns white, so outlining an already outlined
// font would whiten its first rim. Advances stay as they are, so text measures the same with and
// without the rim.
BitmapFont BitmapFont::Outlined() const {
    std::vector<Source> sources = Sources();
    for (Source& s : sources) {
        // A blank would otherwise grow into a 2 by 2 bitmap with nothing in it.
        if (s.bitmap.width == 0) continue;
        const Bitmap& in = s.bitmap;
        Bitmap rim{in.width + 2, in.height + 2, {}};
        rim.rgba.assign(static_cast<std::size_t>(rim.width) * rim.height * 4, 0);
        // Takes coordinates of the old bitmap and answers false outside it, since the loop below
        // asks up to two pixels beyond its edges.
        auto inked = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < in.width && y < in.height &&
                   in.rgba[(static_cast<std::size_t>(y) * in.width + x) * 4 + 3] > 0;
        };
        for (int y = 0; y < rim.height; ++y)
            for (int x = 0; x < rim.width; ++x) {
                std::uint8_t* px = &rim.rgba[(static_cast<std::size_t>(y) * rim.width + x) * 4];
                if (inked(x - 1, y - 1)) {
                    std::memset(px, 0xff, 4);
                    continue;
                }
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) near = inked(x - 1 + dx, y - 1 + dy);
                if (near) std::memcpy(px, kRim, 4);
            }
        // `in` refers to s.bitmap, so the replacement has to wait until the loop is done.
        s.bitmap = std::move(rim);
        // One pixel left and up keeps the ink where it was: offsetY 7 becomes 8, and the old top
        // row is now row 1, still 7 above the baseline.
        s.offsetX -= 1;
        s.offsetY += 1;
    }
    BitmapFont metrics = *this;
    metrics.name = name + "_outlined";
    return Build(metrics, std::move(sources));
}

}  // namespace pk

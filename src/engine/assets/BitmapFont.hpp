#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/assets/Image.hpp"
#include "engine/assets/Sprite.hpp"

namespace pk {

// One character of the pixel font. All measures are in pixels of the font's own scale.
// The pen sits on the baseline; the glyph's bitmap starts offsetX to the right of the pen and
// its top edge is offsetY above the baseline (so a descender has height > offsetY).
struct Glyph {
    char32_t codepoint = 0;
    int advance = 0;  // how far the pen moves after this glyph
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
    Sprite sprite;  // the bitmap's region in the font sheet; pivot at its bottom left
};

// The game's pixel font. Glyphs are white on transparent so a renderer tints them by
// multiplying; the outlined variants carry a baked one-pixel dark rim (the tint leaves it dark),
// which keeps text readable over both the bright sky and dark soil.
class BitmapFont {
  public:
    std::string name;
    int scale = 1;       // 1 for the authored font, 2 for the doubled variant
    int ascent = 0;      // cap height above the baseline
    int descent = 0;     // rows below the baseline
    int lineHeight = 0;  // baseline to baseline
    int spaceAdvance = 0;
    int spacing = 0;  // empty columns between neighbouring glyphs
    std::shared_ptr<const Image> sheet;

    // The glyph for a character, or nullptr when the font has none.
    const Glyph* Find(char32_t ch) const;
    // The glyph, or the font's stand-in for characters it lacks (never nullptr once loaded).
    const Glyph* FindOrMissing(char32_t ch) const;
    bool empty() const { return glyphs_.empty(); }
    std::size_t glyphCount() const { return glyphs_.size(); }

    // Pixel width of one line of UTF-8 text (no tags, stops at the first line break).
    int MeasureLine(std::string_view utf8) const;

    // Reads a font source (see content/fonts/pixel.font for the format). False with the line
    // named in `error` when the source is malformed.
    static bool Parse(std::string_view source, BitmapFont& out, std::string& error);
    static bool LoadFile(const std::string& path, BitmapFont& out, std::string& error);

    // Variants built from a loaded font: every pixel doubled, or a dark rim around each glyph.
    BitmapFont Scaled(int factor) const;
    BitmapFont Outlined() const;

  private:
    struct Bitmap {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
    };
    struct Source {
        char32_t codepoint;
        int advance, offsetX, offsetY;
        Bitmap bitmap;
    };
    static BitmapFont Build(const BitmapFont& metrics, std::vector<Source> sources);
    std::vector<Source> Sources() const;

    std::unordered_map<char32_t, Glyph> glyphs_;
    char32_t missing_ = U'?';
};

// Decodes the UTF-8 character at `i` and moves `i` past it; malformed bytes give U+FFFD.
char32_t NextCodepoint(std::string_view utf8, std::size_t& i);

}  // namespace pk

/*
 * Exercises the pixel font from the content directory, a handful of tiny font sources written
 * inline, and the UTF-8 decoder that turns text into codepoints. Tests on the real font each load
 * a fresh copy through one helper, so no test depends on another or on their order. Glyph lookups
 * give metrics plus a rectangle in the font's sheet, and the pixel checks read ink through that
 * rectangle. The scaled and outlined variants are judged against the plain font they were built
 * from.
 */
#include "engine/assets/BitmapFont.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pk {
namespace {

const std::string kFontPath = std::string(PELKIRA_CONTENT_DIR) + "/fonts/pixel.font";

// Uses EXPECT_TRUE because the ASSERT macros return void and cannot stand in a function that
// returns a font. A failed load is therefore recorded, but the calling test still runs on.
BitmapFont LoadGameFont() {
    BitmapFont font;
    std::string error;
    EXPECT_TRUE(BitmapFont::LoadFile(kFontPath, font, error)) << error;
    return font;
}

// x and y count from the glyph's own top-left corner; adding the sprite position turns them into
// sheet coordinates. Nothing is range-checked here, so callers must stay below the glyph's width
// and height.
bool Inked(const BitmapFont& font, const Glyph& g, int x, int y) {
    return font.sheet->At(g.sprite.x + x, g.sprite.y + y)[3] > 0;
}

TEST(BitmapFont, CoversEveryCharacterTheGameWrites) {
    BitmapFont font = LoadGameFont();
    std::u32string needed =
        U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789$/%+-!?:.,'\"() ";
    for (char32_t ch : needed) {
        const Glyph* g = font.Find(ch);
        ASSERT_NE(g, nullptr) << "missing " << static_cast<unsigned>(ch);
        EXPECT_GT(g->advance, 0);
        // A space needs an advance to move the pen but has no ink to look for.
        if (ch == U' ') continue;
        bool any = false;
        for (int y = 0; y < g->height; ++y)
            for (int x = 0; x < g->width; ++x) any = any || Inked(font, *g, x, y);
        EXPECT_TRUE(any) << "glyph without ink: " << static_cast<unsigned>(ch);
    }
    // Every printable ASCII character, so any text a record holds can be shown.
    for (char32_t ch = 0x21; ch < 0x7f; ++ch) EXPECT_NE(font.Find(ch), nullptr) << char(ch);
}

TEST(BitmapFont, DescendersHangBelowTheBaseline) {
    BitmapFont font = LoadGameFont();
    EXPECT_EQ(font.ascent, 7);
    EXPECT_EQ(font.descent, 2);
    EXPECT_GE(font.lineHeight, font.ascent + font.descent);
    for (char32_t ch : std::u32string(U"gjpqy,")) {
        const Glyph* g = font.Find(ch);
        ASSERT_NE(g, nullptr);
        // An offset of 7 equals the ascent and a height of 9 is ascent plus descent, so two rows
        // fall below the baseline. The 'a' stops at 7 rows, right on it.
        EXPECT_EQ(g->offsetY, 7);
        EXPECT_EQ(g->height, 9) << static_cast<unsigned>(ch);
    }
    EXPECT_EQ(font.Find(U'a')->height, 7);
}

TEST(BitmapFont, MissingCharactersFallBackToTheStandIn) {
    BitmapFont font = LoadGameFont();
    EXPECT_EQ(font.Find(U'\u4e00'), nullptr);
    const Glyph* g = font.FindOrMissing(U'\u4e00');
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->codepoint, U'?');
}

TEST(BitmapFont, MeasuresALineWithoutTheTrailingGap) {
    BitmapFont font = LoadGameFont();
    // "Hi": H is 5 wide, i is 1 wide, one column between them.
    EXPECT_EQ(font.MeasureLine("Hi"), 5 + 1 + 1);
    // Measuring ends at the newline, so the longer second line adds nothing to the 7 of "Hi".
    EXPECT_EQ(font.MeasureLine("Hi\nlonger line"), 7);
    EXPECT_EQ(font.MeasureLine(""), 0);
    EXPECT_EQ(font.MeasureLine("\xC3\x97"), 5);  // the multiplication sign, from UTF-8
}

TEST(BitmapFont, DoubledVariantKeepsTheShapes) {
    BitmapFont font = LoadGameFont();
    BitmapFont big = font.Scaled(2);
    EXPECT_EQ(big.name, "default_2x");
    EXPECT_EQ(big.lineHeight, font.lineHeight * 2);
    EXPECT_EQ(big.MeasureLine("Pelkira"), font.MeasureLine("Pelkira") * 2);
    const Glyph* a = font.Find(U'A');
    const Glyph* b = big.Find(U'A');
    ASSERT_EQ(b->width, a->width * 2);
    // Integer division maps each 2x2 block back to one source pixel: (3, 5) in the doubled glyph
    // must match (1, 2) in the plain one.
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x)
            ASSERT_EQ(Inked(big, *b, x, y), Inked(font, *a, x / 2, y / 2)) << x << "," << y;
}

TEST(BitmapFont, OutlinedVariantRimsEveryInkedPixel) {
    BitmapFont font = LoadGameFont();
    BitmapFont rim = font.Outlined();
    const Glyph* plain = font.Find(U'T');
    const Glyph* g = rim.Find(U'T');
    ASSERT_NE(g, nullptr);
    // One rim column on each side gives the extra 2, and the offsets shift by one so the ink stays
    // where the plain glyph has it. The advance stays the same, so outlined text keeps its
    // spacing.
    EXPECT_EQ(g->width, plain->width + 2);
    EXPECT_EQ(g->offsetX, -1);
    EXPECT_EQ(g->offsetY, plain->offsetY + 1);
    EXPECT_EQ(g->advance, plain->advance);
    // The top-left corner pixel of the T is ink; all around it is rim, and the rim is dark.
    const std::uint8_t* corner = rim.sheet->At(g->sprite.x, g->sprite.y);
    EXPECT_EQ(corner[3], 255);
    EXPECT_LT(corner[0], 64);
    const std::uint8_t* ink = rim.sheet->At(g->sprite.x + 1, g->sprite.y + 1);
    EXPECT_EQ(ink[0], 255);
}

TEST(BitmapFont, RejectsMalformedSources) {
    // Every source breaks one rule. The first, for instance, declares 2 + 0 rows and then draws
    // three, and the fourth is well formed but lacks the '?' glyph that FindOrMissing falls back
    // to.
    struct Case {
        const char* source;
        const char* expectedInError;
    } cases[] = {
        {"ascent 2\ndescent 0\nglyph ?\n##\n#.\n#.\n", "rows"},
        {"ascent 2\ndescent 0\nglyph ?\n##\n#\n", "row length"},
        {"ascent 1\nglyph ?\n#\nglyph ?\n#\n", "twice"},
        {"ascent 1\nglyph A\n#\n", "stand-in"},
        {"ascent x\n", "ascent"},
        {"colour red\n", "unknown entry"},
        {"ascent 1\nglyph U+ZZ\n#\n", "unknown character"},
    };
    for (const Case& c : cases) {
        BitmapFont font;
        std::string error;
        EXPECT_FALSE(BitmapFont::Parse(c.source, font, error)) << c.source;
        EXPECT_NE(error.find(c.expectedInError), std::string::npos) << error;
    }
}

TEST(Utf8, DecodesAndSurvivesBrokenBytes) {
    std::string text = "a\xC3\x97\xE2\x80\xA6\xF0\x9F\x8C\xB1\xFF\xE2\x80";
    // NextCodepoint moves i forward itself, and must do so even on a bad byte, or the loop below
    // would never end.
    std::size_t i = 0;
    std::u32string out;
    while (i < text.size()) out += NextCodepoint(text, i);
    // The lone 0xFF gives one replacement character, and the cut-off pair E2 80 gives one more,
    // not two.
    EXPECT_EQ(out, (std::u32string{U'a', U'\u00D7', U'\u2026', U'\U0001F331', 0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace pk

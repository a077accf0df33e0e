#include <gtest/gtest.h>

#include "HeadlessFixture.hpp"
#include "engine/assets/BitmapFont.hpp"
#include "engine/render/TextRenderer.hpp"

namespace pk::testing {
namespace {

// A font of two glyphs drawn so that every row and column is told apart.
const char* kFont = R"(font tiny
ascent 3
descent 0
lineGap 1
spacing 1
space 2
missing A

glyph A
#.#
.#.
##.

glyph B
###
#..
..#
)";

class TextPixels : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::string error;
        ASSERT_TRUE(BitmapFont::Parse(kFont, font, error)) << error;
    }
    BitmapFont font;
};

TEST_F(TextPixels, GlyphRowsLandWhereTheFontDrawsThem) {
    GameObject* o = scene.CreateObject("Label");
    auto* t = o->AddComponent<TextRenderer>();
    t->font = &font;
    t->alignment = TextAlignment::TopLeft;
    t->text = "AB";
    Image img = Target();
    const char* expected[3] = {"#.#.###", ".#..#..", "##....#"};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 7; ++col) {
            bool inked = PixelAt(img, 135 + col, 240 + row).r > 128;
            EXPECT_EQ(inked, expected[row][col] == '#') << "row " << row << " col " << col;
        }
}

}  // namespace
}  // namespace pk::testing

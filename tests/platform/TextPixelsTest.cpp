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

// An emptied label draws nothing and is passed by while it stays empty; given its text again
// it is laid out afresh, so what was shown before (here a letter hidden by an edit of the drawn
// characters) does not come back with it.
TEST_F(TextPixels, ALabelEmptiedAndFilledAgainIsLaidOutAfresh) {
    GameObject* o = scene.CreateObject("Label");
    auto* t = o->AddComponent<TextRenderer>();
    t->font = &font;
    t->alignment = TextAlignment::TopLeft;
    t->text = "AB";
    auto topLeftInked = [&] {
        Image img = Target();
        return PixelAt(img, 135, 240).r > 128;
    };
    EXPECT_TRUE(topLeftInked());
    // A typed-in effect hides the A.
    for (auto& c : t->textInfo().characters[0].colors) c.a = 0.f;
    t->UpdateVertexData();
    EXPECT_FALSE(topLeftInked());
    t->text.clear();
    EXPECT_FALSE(topLeftInked());
    EXPECT_FALSE(topLeftInked());  // still empty, passed by
    t->text = "AB";
    EXPECT_TRUE(topLeftInked());
}

TEST_F(TextPixels, ColourTagsColourTheirWordsOnly) {
    GameObject* o = scene.CreateObject("Label");
    auto* t = o->AddComponent<TextRenderer>();
    t->font = &font;
    t->alignment = TextAlignment::TopLeft;
    // A, a red B, A, a hidden (fully transparent) B, then a green-tagged B under a half-faded
    // label: the label's alpha still fades the tagged word.
    t->text = "A<color=#FF0000FF>B</color>A<color=#00000000>B</color>";
    GameObject* o2 = scene.CreateObject("Faded");
    o2->transform().localPosition = {0.f, -0.1f, 0.f};
    auto* faded = o2->AddComponent<TextRenderer>();
    faded->font = &font;
    faded->alignment = TextAlignment::TopLeft;
    faded->color = {1.f, 1.f, 1.f, 0.5f};
    faded->text = "<color=#00FF00>B</color>";
    Image img = Target();
    // Glyphs start 4 pixels apart; the top row of B is solid.
    EXPECT_EQ(PixelAt(img, 135, 240), (Rgba{255, 255, 255, 255}));  // A
    EXPECT_EQ(PixelAt(img, 139, 240), (Rgba{255, 0, 0, 255}));      // red B
    EXPECT_EQ(PixelAt(img, 143, 240), (Rgba{255, 255, 255, 255}));  // A
    for (int x = 147; x < 150; ++x) EXPECT_EQ(PixelAt(img, x, 240), (Rgba{0, 0, 0, 255}));
    Rgba half = PixelAt(img, 135, 250);
    EXPECT_EQ(half.r, 0);
    EXPECT_NEAR(half.g, 128, 2);
}

}  // namespace
}  // namespace pk::testing

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/assets/BitmapFont.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

namespace pk {
namespace {

// Glyphs 3 wide and 5 tall (advance 4), ascent 5, line height 7.
const char* kFont = R"(font test
ascent 5
descent 0
lineGap 2
spacing 1
space 2
missing ?

glyph A
###
#.#
###
#.#
#.#

glyph B
##.
#.#
##.
#.#
##.

glyph ?
###
..#
.#.
...
.#.
)";

class TextLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(BitmapFont::Parse(kFont, font, error)) << error;
        GameObject* o = scene.CreateObject("Label");
        label = o->AddComponent<TextRenderer>();
        label->font = &font;
        GameObject* c = scene.CreateObject("Camera");
        c->AddComponent<Camera>();
    }
    // The quads drawn this frame (4 vertices each), in target pixels.
    std::vector<Vertex> Drawn() {
        DrawList list;
        RenderScene(scene, list);
        return list.vertices;
    }
    Scene scene;
    BitmapFont font;
    TextRenderer* label = nullptr;
};

TEST_F(TextLayout, TagsAreRemovedAndEveryCharacterIsLaidOut) {
    label->text = "AB <color=#FF000080>BA</color>\nA";
    auto& chars = label->textInfo().characters;
    ASSERT_EQ(chars.size(), 7u);  // A B space B A newline A
    const char32_t want[] = {U'A', U'B', U' ', U'B', U'A', U'\n', U'A'};
    for (std::size_t i = 0; i < chars.size(); ++i) EXPECT_EQ(chars[i].ch, want[i]) << i;
    EXPECT_FALSE(chars[2].isVisible);
    EXPECT_FALSE(chars[5].isVisible);
    EXPECT_TRUE(chars[3].isVisible);
    EXPECT_EQ(chars[3].colors[0], (Color{1.f, 0.f, 0.f, 128 / 255.f}));
    EXPECT_EQ(chars[1].colors[2], Color::White());
    EXPECT_EQ(chars[6].lineNumber, 1);
    EXPECT_EQ(label->textInfo().lineCount, 2);
}

TEST_F(TextLayout, MalformedTagsStayTextAndNestedTagsRestoreTheOuterColour) {
    auto runs = TextRenderer::ParseTags(
        "<color=#00FF00FF>A<color=#0000FFFF>B</color>A</color><b>A<color=#12>", Color::White());
    std::string text;
    for (auto& r : runs) text += static_cast<char>(r.ch);
    EXPECT_EQ(text, "ABA<b>A<color=#12>");
    EXPECT_EQ(runs[0].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(runs[1].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(runs[2].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(runs[3].color, Color::White());
}

TEST_F(TextLayout, AlignmentPlacesTheBlockOnWholePixels) {
    label->text = "AB";  // 8 pixels of advance, 5 tall
    struct Case {
        TextAlignment align;
        float left, top;  // world units, the first glyph's top-left corner
    };
    const Case cases[] = {
        {TextAlignment::TopLeft, 0.f, 0.f},          {TextAlignment::Top, -0.04f, 0.f},
        {TextAlignment::TopRight, -0.08f, 0.f},      {TextAlignment::Left, 0.f, 0.03f},
        {TextAlignment::Center, -0.04f, 0.03f},      {TextAlignment::BottomLeft, 0.f, 0.07f},
        {TextAlignment::BottomRight, -0.08f, 0.07f},
    };
    for (const Case& c : cases) {
        label->alignment = c.align;
        const TextCharacter& a = label->textInfo().characters[0];
        EXPECT_NEAR(a.vertices[1].x, c.left, 1e-5f) << static_cast<int>(c.align);
        EXPECT_NEAR(a.vertices[1].y, c.top, 1e-5f) << static_cast<int>(c.align);
        EXPECT_NEAR(a.vertices[0].y, c.top - 0.05f, 1e-5f);   // bl below tl
        EXPECT_NEAR(a.vertices[2].x, c.left + 0.03f, 1e-5f);  // tr right of tl
    }
    EXPECT_NEAR(label->preferredSize().x, 0.08f, 1e-5f);
    EXPECT_NEAR(label->preferredSize().y, 0.07f, 1e-5f);
}

// Wherever the label stands, on a pixel, a half pixel or a float's breadth either side of one,
// every glyph is drawn whole at the font's own size on whole pixels of the target.
TEST_F(TextLayout, DrawnGlyphsKeepTheirSizeOnThePixelGridAtAnyPosition) {
    label->text = "AB";
    label->alignment = TextAlignment::Center;
    for (int scale : {1, 2}) {
        label->fontSize = 7.f * static_cast<float>(scale);
        for (int i = -300; i <= 300; ++i) {
            const float at = static_cast<float>(i) * 0.005f + 0.0001f * static_cast<float>(i % 3);
            label->transform().localPosition = {at, 1.37f - at, 0.f};
            const std::vector<Vertex> v = Drawn();
            ASSERT_EQ(v.size(), 8u);
            for (std::size_t q = 0; q < v.size(); q += 4) {
                for (std::size_t k = q; k < q + 4; ++k) {
                    EXPECT_EQ(v[k].position.x, std::round(v[k].position.x)) << at;
                    EXPECT_EQ(v[k].position.y, std::round(v[k].position.y)) << at;
                }
                // bl, tl, tr: 3 wide and 5 tall at the font's scale.
                EXPECT_EQ(v[q + 2].position.x - v[q + 1].position.x, 3.f * scale) << at;
                EXPECT_EQ(v[q].position.y - v[q + 1].position.y, 5.f * scale) << at;
            }
            EXPECT_EQ(v[4].position.x - v[0].position.x, 4.f * scale) << at;  // the advance
        }
    }
}

TEST_F(TextLayout, FontSizePicksAWholeScaleAndLongLinesBreakAtSpaces) {
    label->alignment = TextAlignment::TopLeft;
    label->fontSize = 14.f;  // twice the line height of 7
    label->text = "A";
    EXPECT_EQ(label->pixelScale(), 2);
    EXPECT_NEAR(label->textInfo().characters[0].vertices[2].x, 0.06f, 1e-5f);
    label->fontSize = 0.f;
    label->maxWidth = 0.1f;  // 10 pixels: "AB A" is 14 wide, breaks after "AB"
    label->text = "AB AB A";
    auto& chars = label->textInfo().characters;
    ASSERT_EQ(chars.size(), 7u);
    EXPECT_EQ(chars[0].lineNumber, 0);
    EXPECT_EQ(chars[3].lineNumber, 1);
    EXPECT_EQ(chars[6].lineNumber, 2);
    EXPECT_NEAR(chars[3].vertices[1].x, 0.f, 1e-5f);  // a new line starts at the left
    EXPECT_NEAR(chars[3].vertices[1].y, -0.07f, 1e-5f);
}

TEST_F(TextLayout, EditedVerticesShowAfterUpdateVertexDataUntilTheTextChanges) {
    label->alignment = TextAlignment::TopLeft;
    label->text = "AB";
    label->ForceMeshUpdate();
    auto tops = [&] {
        std::vector<float> y;
        auto v = Drawn();
        for (std::size_t q = 0; q + 3 < v.size(); q += 4) y.push_back(v[q + 1].position.y);
        return y;
    };
    std::vector<float> rest = tops();
    ASSERT_EQ(rest.size(), 2u);
    // Lift B by two pixels: not drawn until uploaded.
    for (auto& v : label->textInfo().characters[1].vertices) v.y += 0.02f;
    EXPECT_EQ(tops(), rest);
    label->UpdateVertexData();
    std::vector<float> lifted = tops();
    EXPECT_EQ(lifted[0], rest[0]);
    EXPECT_EQ(lifted[1], rest[1] - 2.f);
    EXPECT_EQ(tops(), lifted);  // stays lifted frame after frame
    // New text lays out afresh.
    label->text = "BA";
    EXPECT_EQ(tops(), rest);
    // A fully transparent character is laid out but not drawn.
    label->text = "A<color=#FFFFFF00>B</color>";
    EXPECT_EQ(tops().size(), 1u);
    EXPECT_EQ(label->textInfo().characterCount(), 2);
}

TEST_F(TextLayout, MissingGlyphsShowTheStandIn) {
    label->text = "AZ";
    auto& chars = label->textInfo().characters;
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_TRUE(chars[1].isVisible);
    EXPECT_EQ(chars[1].ch, U'Z');
    EXPECT_EQ(Drawn().size(), 8u);
}

}  // namespace
}  // namespace pk

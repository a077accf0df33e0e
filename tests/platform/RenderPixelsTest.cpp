#include <gtest/gtest.h>

#include <cmath>

#include "HeadlessFixture.hpp"
#include "engine/math/Curve.hpp"
#include "engine/math/Gradient.hpp"
#include "engine/render/FrameEffect.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace pk::testing {
namespace {

// Target pixel (x, y) for world (wx, wy) with the camera at the origin: the portrait target is
// 270 x 480 and world (0, 0) is at its centre.
constexpr int TX(float wx) {
    return static_cast<int>(135 + wx * 100);
}
constexpr int TY(float wy) {
    return static_cast<int>(240 - wy * 100);
}

class RenderPixels : public HeadlessTest {
  protected:
    // A sprite of `sheet` region [x, x + w) x [0, h) at `pos`.
    SpriteRenderer* AddSprite(const std::shared_ptr<Image>& sheet, int x, int w, int h, Vec3 pos,
                              const std::string& name = "Sprite") {
        auto sprite = std::make_unique<Sprite>();
        sprite->sheet = sheet;
        sprite->x = x;
        sprite->width = w;
        sprite->height = h;
        GameObject* o = scene.CreateObject(name);
        o->transform().localPosition = pos;
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = sprite.get();
        sprites.push_back(std::move(sprite));
        return r;
    }
    std::vector<std::unique_ptr<Sprite>> sprites;
};

TEST_F(RenderPixels, SpriteTintMultipliesTheSheetAndAlphaBlends) {
    auto sheet = MakeSheet(10, 10, {{255, 255, 255, 255}, {200, 100, 50, 255}});
    AddSprite(sheet, 0, 10, 10, {-0.5f, 0.f, 0.f})->color = {1.f, 0.f, 0.f, 1.f};
    AddSprite(sheet, 10, 10, 10, {0.f, 0.f, 0.f})->color = {0.5f, 1.f, 1.f, 1.f};
    AddSprite(sheet, 0, 10, 10, {0.5f, 0.f, 0.f})->color = {1.f, 1.f, 1.f, 0.5f};
    camera->backgroundColor = {0.f, 0.f, 1.f, 1.f};
    Image img = Target();
    EXPECT_EQ(PixelAt(img, TX(-0.5f), TY(0.f)), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(img, TX(0.f), TY(0.f)), (Rgba{100, 100, 50, 255}));
    Rgba half = PixelAt(img, TX(0.5f), TY(0.f));  // white at half over blue
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_NEAR(half.b, 255, 1);
    // A 10-pixel sprite centred on its pivot covers exactly 10 pixels.
    EXPECT_EQ(PixelAt(img, TX(-0.5f) - 5, TY(0.f)), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(img, TX(-0.5f) - 6, TY(0.f)), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(img, TX(-0.5f) + 4, TY(0.f)), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(img, TX(-0.5f) + 5, TY(0.f)), (Rgba{0, 0, 255, 255}));
}

// Swaps red and blue of every pixel of the finished picture.
struct SwapRedBlue : FrameEffect {
    void ApplyToFrame(Image& frame) override {
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) std::swap(frame.At(x, y)[0], frame.At(x, y)[2]);
    }
};

TEST_F(RenderPixels, FrameEffectsReworkTheShownPictureWhileEnabled) {
    auto sheet = MakeSheet(10, 10, {{255, 0, 0, 255}});
    AddSprite(sheet, 0, 10, 10, {0.f, 0.f, 0.f});
    camera->backgroundColor = {0.f, 1.f, 0.f, 1.f};
    auto* fx = scene.CreateObject("fx")->AddComponent<SwapRedBlue>();
    // The window (at scale 2, centred) shows the reworked frame; screenshots read the same.
    Image out = Output();
    EXPECT_EQ(PixelAt(out, 270, 480), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(out, 10, 10), (Rgba{0, 255, 0, 255}));
    fx->SetEnabled(false);
    out = Output();
    EXPECT_EQ(PixelAt(out, 270, 480), (Rgba{255, 0, 0, 255}));
}

// Mirrored pixel art must stay exact: every texel lands on its mirrored pixel, in both triangles
// of the quad, plain and tiled.
TEST_F(RenderPixels, MirroredSpritesArePixelExact) {
    const Rgba c[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    auto sheet = MakeSheet(1, 6, {c[0], c[1], c[2], c[3]});  // 4 columns, 6 rows
    struct Case {
        Vec3 pos;
        bool tiled;
    };
    for (Case k : {Case{{0.f, 0.f, 0.f}, false}, Case{{0.53f, 0.21f, 0.f}, false},
                   Case{{-0.77f, 0.4f, 0.f}, true}}) {
        auto* r = AddSprite(sheet, 0, 4, 6, k.pos);
        r->flipX = true;
        if (k.tiled) {
            r->tiled = true;
            r->size = {0.08f, 0.12f};
        }
        Image img = Target();
        Vec2 lo, hi;
        r->LocalBounds(lo, hi);
        int left = static_cast<int>(std::round(135 + (k.pos.x + lo.x) * 100));
        int top = static_cast<int>(std::round(240 - (k.pos.y + hi.y) * 100));
        int w = k.tiled ? 8 : 4, h = k.tiled ? 12 : 6;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(PixelAt(img, left + x, top + y), c[3 - x % 4])
                    << "pixel " << x << "," << y << " of the sprite at " << k.pos.x;
        r->gameObject()->SetActive(false);
    }
}

TEST_F(RenderPixels, FlipTileAndPivotPlaceTheSheetPixels) {
    // Sprite: left half red, right half green, 4 x 2 pixels.
    auto sheet = MakeSheet(2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}});
    auto* plain = AddSprite(sheet, 0, 4, 2, {-1.f, 1.f, 0.f});
    auto* flipped = AddSprite(sheet, 0, 4, 2, {0.f, 1.f, 0.f});
    flipped->flipX = true;
    auto* tiled = AddSprite(sheet, 0, 4, 2, {-1.f, -1.f, 0.f});
    tiled->tiled = true;
    tiled->size = {0.10f, 0.02f};  // two and a half copies
    Sprite& pivoted = *sprites.emplace_back(std::make_unique<Sprite>(*plain->sprite));
    pivoted.pivot = {0.f, 0.f};
    AddSprite(sheet, 0, 4, 2, {1.f, 0.5f, 0.f})->sprite = &pivoted;

    Image img = Target();
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    // Centred on its pivot: x -2..1 around the position.
    EXPECT_EQ(PixelAt(img, TX(-1.f) - 2, TY(1.f)), red);
    EXPECT_EQ(PixelAt(img, TX(-1.f) + 1, TY(1.f)), green);
    EXPECT_EQ(PixelAt(img, TX(0.f) - 2, TY(1.f)), green);
    EXPECT_EQ(PixelAt(img, TX(0.f) + 1, TY(1.f)), red);
    // Tiled: red red green green | red red green green | red red (cut)
    const char* row = "rrggrrggrr.";
    for (int i = 0; i < 11; ++i) {
        Rgba want = row[i] == 'r' ? red : row[i] == 'g' ? green : black;
        EXPECT_EQ(PixelAt(img, TX(-1.f) - 5 + i, TY(-1.f)), want) << "column " << i;
    }
    // Bottom-left pivot: the sprite grows right and up from its position.
    EXPECT_EQ(PixelAt(img, TX(1.f), TY(0.5f) - 1), red);
    EXPECT_EQ(PixelAt(img, TX(1.f) + 3, TY(0.5f) - 2), green);
    EXPECT_EQ(PixelAt(img, TX(1.f) - 1, TY(0.5f) - 1), black);
    EXPECT_EQ(PixelAt(img, TX(1.f), TY(0.5f)), black);
}

TEST_F(RenderPixels, SlicedSpritesKeepTheirCornersAndStretchTheMiddle) {
    // A 6 x 6 panel: a 2-pixel red rim on the left and bottom, blue on the right and top, green
    // inside (the corners take the colour of their column: red left, blue right).
    auto sheet = std::make_shared<Image>(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            std::uint8_t* p = sheet->At(x, y);
            bool left = x < 2, right = x >= 4, top = y < 2, bottom = y >= 4;
            p[0] = left || (bottom && !right) ? 255 : 0;
            p[1] = !left && !right && !top && !bottom ? 255 : 0;
            p[2] = right || (top && !left) ? 255 : 0;
            p[3] = 255;
        }
    auto* panel = AddSprite(sheet, 0, 6, 6, {0.f, 0.f, 0.f});
    sprites.back()->border = {2, 2, 2, 2};
    sprites.back()->pivot = {0.f, 0.f};
    panel->sliced = true;
    panel->size = {0.20f, 0.10f};  // 20 x 10 pixels
    Image img = Target();
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    int x0 = TX(0.f), yb = TY(0.f) - 1;              // bottom row of the panel
    EXPECT_EQ(PixelAt(img, x0 + 1, yb - 5), red);    // left rim stays 2 wide
    EXPECT_EQ(PixelAt(img, x0 + 2, yb - 5), green);  // the middle stretches
    EXPECT_EQ(PixelAt(img, x0 + 17, yb - 5), green);
    EXPECT_EQ(PixelAt(img, x0 + 18, yb - 5), blue);  // right rim 2 wide
    EXPECT_EQ(PixelAt(img, x0 + 10, yb), red);       // bottom rim
    EXPECT_EQ(PixelAt(img, x0 + 10, yb - 2), green);
    EXPECT_EQ(PixelAt(img, x0 + 10, yb - 8), blue);  // top rim
    EXPECT_EQ(PixelAt(img, x0 + 10, yb - 10).g, 0);  // above the panel
}

TEST_F(RenderPixels, DrawOrderIsSortingOrderThenDepthThenCreation) {
    auto sheet = MakeSheet(4, 4, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}});
    struct Case {
        const char* name;
        int orderA, orderB;
        float zA, zB;
        bool aOnTop;
    };
    const Case cases[] = {
        {"higher sorting order wins over depth", 1, 0, 5.f, -5.f, true},
        {"lower sorting order loses", -1, 0, -5.f, 5.f, false},
        {"nearer (smaller z) is on top", 0, 0, -1.f, 0.f, true},
        {"farther is below", 0, 0, 1.f, 0.f, false},
        {"same order and depth: the newer on top", 0, 0, 0.f, 0.f, false},
    };
    float x = -1.f;
    for (const Case& c : cases) {
        auto* a = AddSprite(sheet, 0, 4, 4, {x, 0.f, c.zA});
        auto* b = AddSprite(sheet, 4, 4, 4, {x, 0.f, c.zB});
        a->sortingOrder = c.orderA;
        b->sortingOrder = c.orderB;
        x += 0.5f;
    }
    Image img = Target();
    x = -1.f;
    for (const Case& c : cases) {
        Rgba want = c.aOnTop ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
        EXPECT_EQ(PixelAt(img, TX(x), TY(0.f)), want) << c.name;
        x += 0.5f;
    }
}

// The frame passes by sprites that have no picture; one that gets a picture again is drawn in
// its place in the order, and one that loses it uncovers what lies below. The frames share one
// draw list, as the game's do.
TEST_F(RenderPixels, SpritesWithoutAPictureArePassedByAndComeBackInTheirPlace) {
    auto sheet = MakeSheet(4, 4, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}});
    SpriteRenderer* red = AddSprite(sheet, 0, 4, 4, {0.f, 0.f, 0.f});
    SpriteRenderer* green = AddSprite(sheet, 4, 4, 4, {0.f, 0.f, 0.f});
    SpriteRenderer* blue = AddSprite(sheet, 8, 4, 4, {0.f, 0.f, 0.f});
    red->sortingOrder = 2;
    green->sortingOrder = 1;
    const Sprite* pictures[3] = {red->sprite, green->sprite, blue->sprite};
    SpriteRenderer* all[3] = {red, green, blue};
    struct Step {
        const char* what;
        bool shown[3];  // red, green, blue have their picture
        int redOrder;
        Rgba top;
    };
    const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
        kBlack{0, 0, 0, 255};
    const Step steps[] = {
        {"all three", {true, true, true}, 2, kRed},
        {"red loses its picture", {false, true, true}, 2, kGreen},
        {"green too", {false, false, true}, 2, kBlue},
        {"none", {false, false, false}, 2, kBlack},
        {"red back while it sinks below the others", {true, false, true}, -1, kBlue},
        {"green back", {true, true, true}, -1, kGreen},
        {"red back on top", {true, true, true}, 2, kRed},
        {"blue alone, red gone below", {false, false, true}, 0, kBlue},
    };
    DrawList list;
    for (const Step& st : steps) {
        for (int i = 0; i < 3; ++i) all[i]->sprite = st.shown[i] ? pictures[i] : nullptr;
        red->sortingOrder = st.redOrder;
        RenderScene(scene, list);
        display->Render(list);
        Image img;
        ASSERT_TRUE(display->ReadTarget(img));
        EXPECT_EQ(PixelAt(img, TX(0.f), TY(0.f)), st.top) << st.what;
    }
}

TEST_F(RenderPixels, LineBandsChangeExactlyAtTheirKeysAndWidthFollowsTheCurve) {
    GameObject* o = scene.CreateObject("Root");
    auto* line = o->AddComponent<LineRenderer>();
    // Three points, unevenly spaced, so a band edge falls inside a segment.
    line->positions = {{-1.f, 0.f, 0.f}, {-0.7f, 0.f, 0.f}, {1.f, 0.f, 0.f}};
    line->widthMultiplier = 0.2f;
    line->widthCurve = AnimationCurve::Linear(0.f, 1.f, 1.f, 0.5f);
    line->colorGradient = Gradient::Bands(
        {{{1.f, 0.f, 0.f}, 0.25f}, {{0.f, 1.f, 0.f}, 0.5f}, {{0.f, 0.f, 1.f}, 1.f}});
    Image img = Target();
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    // The line runs over target x 35..235; t = 0.25 is at x 85 and t = 0.5 at x 135.
    EXPECT_EQ(PixelAt(img, 40, 240), red);
    EXPECT_EQ(PixelAt(img, 84, 240), red);
    EXPECT_EQ(PixelAt(img, 85, 240), green);
    EXPECT_EQ(PixelAt(img, 134, 240), green);
    EXPECT_EQ(PixelAt(img, 135, 240), blue);
    EXPECT_EQ(PixelAt(img, 230, 240), blue);
    EXPECT_EQ(PixelAt(img, 236, 240).b, 0);  // past the end
    auto thickness = [&](int x) {
        int n = 0;
        for (int y = 200; y < 280; ++y) n += PixelAt(img, x, y) != Rgba{0, 0, 0, 255};
        return n;
    };
    EXPECT_NEAR(thickness(36), 20, 1);   // 0.2 units at the start
    EXPECT_NEAR(thickness(234), 10, 1);  // half that at the end
}

TEST_F(RenderPixels, AnOutlinedLineIsRimmedInADarkShadeOfEachBandAndShadedAcross) {
    GameObject* o = scene.CreateObject("Root");
    auto* line = o->AddComponent<LineRenderer>();
    line->positions = {{-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f}};
    line->widthMultiplier = 0.2f;
    line->outline = 1.f;
    line->colorGradient = Gradient::Bands({{{1.f, 0.5f, 0.f}, 0.5f}, {{0.f, 0.5f, 1.f}, 1.f}});
    Image img = Target();
    // The body spans target y 230..249; the outline is the one pixel above and below it.
    struct Case {
        int x;
        Rgba body;
    } cases[] = {{60, {255, 128, 0, 255}}, {200, {0, 128, 255, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        for (int y : {229, 250}) {  // the rim: darker, same hue, nothing past it
            Rgba rim = PixelAt(img, c.x, y);
            EXPECT_LT(int(rim.r) + rim.g + rim.b, (int(c.body.r) + c.body.g + c.body.b) / 2);
            EXPECT_EQ(rim.r > rim.b, c.body.r > c.body.b);
            EXPECT_GT(int(rim.r) + rim.g + rim.b, 0);
        }
        EXPECT_EQ(PixelAt(img, c.x, 240), c.body);
        EXPECT_EQ(PixelAt(img, c.x, 227), (Rgba{0, 0, 0, 255}));
        EXPECT_EQ(PixelAt(img, c.x, 252), (Rgba{0, 0, 0, 255}));
    }
    // Fading out, the line blends each pixel once: its body is its colour at that alpha, not
    // darkened by the rim under it.
    line->colorGradient.SetKeys({{{1.f, 0.5f, 0.f}, 1.f}}, {{0.5f, 0.f}, {0.5f, 1.f}});
    Image faded = Target();
    Rgba body = PixelAt(faded, 60, 239);
    EXPECT_NEAR(body.r, 128, 3);
    EXPECT_NEAR(body.g, 64, 3);
}

TEST_F(RenderPixels, AnOutlinedLineIsLitFromTheTopLeftWhicheverWayItRuns) {
    GameObject* o = scene.CreateObject("Root");
    auto* line = o->AddComponent<LineRenderer>();
    line->widthMultiplier = 0.2f;
    line->outline = 1.f;
    line->colorGradient = Gradient::Bands({{{0.6f, 0.5f, 0.4f}, 1.f}});
    auto brightness = [](Rgba c) { return int(c.r) + c.g + c.b; };
    // Across a body 20 pixels wide (the centre at target 135, 240): the side toward the top left
    // is lit, the other side darker than the middle.
    struct Case {
        const char* name;
        Vec3 from, to;
        int litX, litY, darkX, darkY;
    } cases[] = {
        {"rightwards", {-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 135, 232, 135, 248},
        {"leftwards", {1.f, 0.f, 0.f}, {-1.f, 0.f, 0.f}, 135, 232, 135, 248},
        {"downwards", {0.f, 1.f, 0.f}, {0.f, -1.f, 0.f}, 128, 240, 143, 240},
        {"upwards", {0.f, -1.f, 0.f}, {0.f, 1.f, 0.f}, 128, 240, 143, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line->positions = {c.from, c.to};
        Image img = Target();
        const int middle = brightness(PixelAt(img, 135, 240));
        EXPECT_GT(brightness(PixelAt(img, c.litX, c.litY)), middle);
        EXPECT_LT(brightness(PixelAt(img, c.darkX, c.darkY)), middle);
    }
}

// A line is laid down a piece at a time and a piece only again when what it shows changed: over
// frames of growth, a moving gauge, a width pulse, a step that doubles back and a moving view,
// the picture stays the one a line drawn afresh gives.
TEST_F(RenderPixels, ALineKeptFromFrameToFrameLooksAsIfDrawnAfresh) {
    auto setUp = [](LineRenderer* l) {
        l->widthMultiplier = 0.06f;
        l->widthCurve = AnimationCurve(
            {{0.f, 1.f, 0.f, 0.f}, {0.75f, 0.85f, 0.f, 0.f}, {1.f, 0.45f, 0.f, 0.f}});
        l->outline = 1.f;
    };
    auto* line = scene.CreateObject("Root")->AddComponent<LineRenderer>();
    setUp(line);
    auto pointAt = [](int i) {
        const float t = static_cast<float>(i);
        return Vec3{0.6f * std::sin(t * 0.013f), 2.f - 0.01f * t, 0.f};
    };
    for (int i = 0; i < 60; ++i) line->positions.push_back(pointAt(i));
    const Color live{0.95f, 0.92f, 0.84f}, dead{0.6f, 0.53f, 0.47f}, water{0.49f, 0.77f, 0.94f};
    int next = 60;
    int drawn = 0, redrawn = 0;
    for (int frame = 1; frame <= 240; ++frame) {
        line->positions.push_back(pointAt(next++));
        if (frame % 7 == 0) {  // a step back: the point before the tip goes
            line->positions.erase(line->positions.end() - 2);
        }
        const float health = 1.f - 0.003f * static_cast<float>(frame);
        line->colorGradient =
            Gradient::Bands({{live, 0.7f}, {dead, 0.7f + 0.25f * (1.f - health)}, {water, 1.f}});
        line->widthMultiplier = frame % 50 < 5 ? 0.08f : 0.06f;  // the pulse after a loop
        // The view follows the tip by whole pixels, leaving the base behind.
        const Vec3 tip = line->positions.back();
        camera->transform().localPosition = {std::round(tip.x * 100.f) / 100.f,
                                             std::round(tip.y * 100.f) / 100.f + 1.f, -10.f};
        Image kept = Target();
        drawn += line->lastPieceCounts().drawn;
        redrawn += line->lastPieceCounts().redrawn;
        if (frame % 30 != 15) continue;
        SCOPED_TRACE(frame);
        auto* fresh = scene.CreateObject("Fresh")->AddComponent<LineRenderer>();
        setUp(fresh);
        fresh->widthMultiplier = line->widthMultiplier;
        fresh->positions = line->positions;
        fresh->colorGradient = line->colorGradient;
        line->SetEnabled(false);
        Image afresh = Target();
        line->SetEnabled(true);
        Destroy(fresh->gameObject());
        scene.Step(0.f);
        int differing = 0;
        for (std::size_t i = 0; i < kept.pixels.size(); ++i)
            differing += kept.pixels[i] != afresh.pixels[i];
        EXPECT_EQ(differing, 0);
    }
    // Most of what was drawn was kept from an earlier frame.
    EXPECT_LT(redrawn * 2, drawn);
}

// The pieces of a line share no pixel: a translucent line blends every pixel once, at its joins
// too; and a line one pixel wide is one pixel per step along its longer axis, without gaps.
TEST_F(RenderPixels, PiecesOfALineMeetWithoutSeamsAndAThinLineIsOnePixel) {
    auto* line = scene.CreateObject("Line")->AddComponent<LineRenderer>();
    // Mostly across the view (never steeper than 0.7), many points: many pieces and joins.
    for (int i = 0; i <= 300; ++i) {
        const float t = static_cast<float>(i) / 300.f;
        line->positions.push_back({-1.2f + 2.4f * t, 0.3f * std::sin(t * 5.f), 0.f});
    }
    line->colorGradient.SetKeys({{{1.f, 1.f, 1.f}, 1.f}}, {{0.5f, 0.f}, {0.5f, 1.f}});
    for (float width : {0.05f, 0.01f}) {
        SCOPED_TRACE(width);
        line->widthMultiplier = width;
        Image img = Target();
        auto lit = [&](int x, int y) { return PixelAt(img, x, y).r != 0; };
        int count = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                if (!lit(x, y)) continue;
                ++count;
                EXPECT_NEAR(PixelAt(img, x, y).r, 128, 1) << x << "," << y;  // blended once
            }
        EXPECT_GT(count, 200);
        if (width > 0.02f) continue;
        std::vector<int> prev;
        for (int x = 16; x < 254; ++x) {
            std::vector<int> column;
            for (int y = 0; y < img.height; ++y)
                if (lit(x, y)) column.push_back(y);
            ASSERT_GE(column.size(), 1u) << x;  // no gap
            ASSERT_LE(column.size(), 2u) << x;  // one pixel, two where a step changes row
            if (column.size() == 2) {
                EXPECT_EQ(column[1], column[0] + 1) << x;
            }
            if (!prev.empty()) {
                EXPECT_LE(std::abs(column.front() - prev.back()), 1) << x;
            }
            for (int y : column)  // never a block of four: the line stays one pixel thin
                if (x + 1 < img.width && y + 1 < img.height) {
                    EXPECT_FALSE(lit(x + 1, y) && lit(x, y + 1) && lit(x + 1, y + 1)) << x;
                }
            prev = column;
        }
    }
}

TEST_F(RenderPixels, MeshDrawsVertexColoursAndItsMaterialShader) {
    GameObject* o = scene.CreateObject("Mesh");
    auto* mesh = o->AddComponent<MeshRenderer>();
    mesh->mesh.vertices = {
        {-0.5f, -0.5f, 0.f}, {-0.5f, 0.5f, 0.f}, {0.5f, 0.5f, 0.f}, {0.5f, -0.5f, 0.f}};
    mesh->mesh.colors = {Color{1, 0, 0}, Color{1, 0, 0}, Color{1, 0, 0}, Color{1, 0, 0}};
    mesh->mesh.triangles = {0, 1, 2, 0, 2, 3, 0, 2, 99};  // the last names a missing vertex
    mesh->material.SetFloat("_HoloStrength", 0.5f);
    mesh->material.shader = [](const Material& m, std::span<Vertex> verts) {
        for (auto& v : verts) v.color.g = m.GetFloat("_HoloStrength");
    };
    // A see-through flat mesh still blends over what is below it.
    GameObject* glass = scene.CreateObject("Glass");
    glass->transform().localPosition = {0.8f, 0.f, 0.f};
    auto* pane = glass->AddComponent<MeshRenderer>();
    pane->mesh = mesh->mesh;
    pane->mesh.triangles = {0, 1, 2, 0, 2, 3};
    pane->mesh.colors.clear();  // white
    pane->color = {0.f, 0.f, 1.f, 0.5f};
    camera->backgroundColor = {0.f, 1.f, 0.f, 1.f};
    Image img = Target();
    Rgba c = PixelAt(img, TX(0.f), TY(0.f));
    EXPECT_EQ(c.r, 255);
    EXPECT_NEAR(c.g, 128, 1);
    Rgba g = PixelAt(img, TX(0.8f), TY(0.f));
    EXPECT_EQ(g.r, 0);
    EXPECT_NEAR(g.g, 128, 2);
    EXPECT_NEAR(g.b, 128, 2);
}

// The picture is shown at the largest whole scale that fits, centred, black bars around it.
TEST_F(RenderPixels, LetterboxBarsFollowAResize) {
    camera->backgroundColor = {0.f, 0.f, 1.f, 1.f};
    struct Case {
        int w, h;
        int left, top, scale;
    };
    const Case cases[] = {
        {540, 960, 0, 0, 2},     // exactly twice the portrait picture
        {600, 1000, 30, 20, 2},  // bars on all sides
        {1000, 600, 20, 30, 2},  // landscape: 480 x 270 at 2
        {1200, 1500, 195, 30, 3},
    };
    for (const Case& c : cases) {
        display->Resize(c.w, c.h);
        ASSERT_EQ(Screen::width(), c.w);
        Image img = Output();
        ASSERT_EQ(img.width, c.w);
        ASSERT_EQ(img.height, c.h);
        const Rgba blue{0, 0, 255, 255}, black{0, 0, 0, 255};
        Letterbox box = display->letterbox();
        EXPECT_EQ(box.offsetX, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(box.offsetY, c.top) << c.w << "x" << c.h;
        EXPECT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
        int midY = c.h / 2, midX = c.w / 2;
        EXPECT_EQ(PixelAt(img, c.left, midY), blue);
        EXPECT_EQ(PixelAt(img, midX, c.top), blue);
        EXPECT_EQ(PixelAt(img, c.w - 1 - c.left, midY), blue);
        if (c.left > 0) {
            EXPECT_EQ(PixelAt(img, c.left - 1, midY), black);
            EXPECT_EQ(PixelAt(img, c.w - c.left, midY), black);
        }
        if (c.top > 0) {
            EXPECT_EQ(PixelAt(img, midX, c.top - 1), black);
            EXPECT_EQ(PixelAt(img, midX, c.h - c.top), black);
        }
    }
}

// A picture that fills the window exactly, moved by a shift, uncovers a strip: black, never the
// previous frame's picture left in the window.
TEST_F(RenderPixels, AShiftUncoversBlackNotTheLastFrame) {
    camera->backgroundColor = {0.f, 0.f, 1.f, 1.f};
    const Rgba blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    struct Case {
        Vec2 shift;
        int x, y;  // a window pixel the shifted picture no longer covers
    } cases[] = {
        {{0.02f, 0.f}, 0, 480},     // right: the left edge
        {{-0.02f, 0.f}, 539, 480},  // left: the right edge
        {{0.f, -0.02f}, 270, 0},    // down: the top edge
    };
    display->Resize(540, 960);
    for (const Case& c : cases) {
        camera->displayOffset = {};
        Image whole = Output();
        ASSERT_EQ(PixelAt(whole, c.x, c.y), blue);
        camera->displayOffset = c.shift;
        Image moved = Output();
        EXPECT_EQ(PixelAt(moved, c.x, c.y), black) << c.shift.x << "," << c.shift.y;
        EXPECT_EQ(PixelAt(moved, 270, 480), blue);
    }
    camera->displayOffset = {};
}

// Where a one-pixel sprite shows up on the screen is where WorldToScreenPoint says, and
// ScreenToWorldPoint of that screen pixel gives back the sprite's world pixel.
TEST_F(RenderPixels, ScreenConversionAgreesWithThePicture) {
    auto sheet = MakeSheet(1, 1, {{255, 255, 255, 255}});
    auto* dot = AddSprite(sheet, 0, 1, 1, {0.f, 0.f, 0.f});
    dot->sprite = sprites.back().get();
    sprites.back()->pivot = {0.f, 0.f};
    camera->transform().localPosition = {3.f, -2.f, -10.f};
    // Inside both the portrait and the landscape view around the camera.
    const Vec3 spots[] = {{3.42f, -1.17f, 0.f}, {2.f, -3.2f, 0.f}, {4.2f, -0.91f, 0.f}};
    const IntSize sizes[] = {{540, 960}, {601, 999}, {1000, 600}, {270, 480}, {1080, 1920}};
    // With and without a smoothing shift of less than an art pixel.
    const Vec2 shifts[] = {{0.f, 0.f}, {0.004f, -0.0035f}};
    for (IntSize size : sizes)
        for (Vec2 shift : shifts) {
            display->Resize(size.x, size.y);
            camera->displayOffset = shift;
            for (Vec3 spot : spots) {
                dot->transform().localPosition = spot;
                Image img = Output();
                // Find the dot.
                int fx = -1, fy = -1;
                for (int y = 0; y < img.height && fx < 0; ++y)
                    for (int x = 0; x < img.width; ++x)
                        if (PixelAt(img, x, y).r == 255) {
                            fx = x, fy = y;
                            break;
                        }
                ASSERT_GE(fx, 0) << size.x << "x" << size.y << " spot " << spot.x << "," << spot.y;
                // The dot's bottom-left corner is the sprite position; on screen (y up) that is
                // the bottom-left of the found block.
                int scale = static_cast<int>(display->letterbox().scale);
                Vec2 expected = camera->WorldToScreenPoint(spot);
                Vec2 foundBottomLeft{static_cast<float>(fx),
                                     static_cast<float>(img.height - (fy + scale))};
                EXPECT_NEAR(foundBottomLeft.x, expected.x, 0.51f) << size.x << "x" << size.y;
                EXPECT_NEAR(foundBottomLeft.y, expected.y, 0.51f) << size.x << "x" << size.y;
                // Back: the centre of that screen pixel lies inside the dot's world pixel.
                Vec3 back = camera->ScreenToWorldPoint(foundBottomLeft + Vec2{0.5f, 0.5f});
                EXPECT_GE(back.x, spot.x - 1e-4f);
                EXPECT_LT(back.x, spot.x + 0.01f);
                EXPECT_GE(back.y, spot.y - 1e-4f);
                EXPECT_LT(back.y, spot.y + 0.01f);
            }
        }
}

}  // namespace
}  // namespace pk::testing

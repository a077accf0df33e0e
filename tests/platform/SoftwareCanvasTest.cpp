#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessFixture.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "platform/sdl/Display.hpp"
#include "platform/sdl/SoftwareCanvas.hpp"

namespace pk::testing {
namespace {

constexpr int kW = 64, kH = 48;

DrawList EmptyList(Color clear) {
    DrawList list;
    list.targetWidth = kW;
    list.targetHeight = kH;
    DrawPass pass;
    pass.clear = true;
    pass.clearColor = clear;
    list.passes.push_back(pass);
    return list;
}

// A rectangle [x0, x1) x [y0, y1) of target pixels showing texels [tx0, tx1) x [ty0, ty1).
void AddRect(DrawList& list, const std::shared_ptr<const Image>& tex, float x0, float y0, float x1,
             float y1, Color c, int tx0 = 0, int ty0 = 0, int tx1 = 0, int ty1 = 0) {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (tex) {
        u0 = TexelCoord(tx0, tex->width);
        v0 = TexelCoord(ty0, tex->height);
        u1 = TexelCoord(tx1, tex->width);
        v1 = TexelCoord(ty1, tex->height);
    }
    const Vertex q[4] = {{{x0, y1}, c, {u0, v1}},
                         {{x0, y0}, c, {u0, v0}},
                         {{x1, y0}, c, {u1, v0}},
                         {{x1, y1}, c, {u1, v1}}};
    list.AddQuad(tex, q);
}

Image OnCanvas(const DrawList& list) {
    platform::SoftwareCanvas canvas;
    canvas.Draw(list);
    Image img;
    canvas.CopyTo(img);
    return img;
}

// The same list drawn by SDL's own software renderer, command by command.
Image WithSdl(const DrawList& list) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, list.targetWidth, list.targetHeight,
                                                          32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    auto byte = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    std::vector<SDL_Vertex> verts;
    for (const Vertex& v : list.vertices)
        verts.push_back({{v.position.x, v.position.y},
                         {byte(v.color.r), byte(v.color.g), byte(v.color.b), byte(v.color.a)},
                         {v.uv.x, v.uv.y}});
    std::vector<SDL_Texture*> made;
    std::size_t pass = 0;
    for (std::size_t ci = 0; ci <= list.commands.size(); ++ci) {
        while (pass < list.passes.size() && list.passes[pass].firstCommand == ci) {
            const Color& c = list.passes[pass++].clearColor;
            SDL_SetRenderDrawColor(r, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
            SDL_RenderClear(r);
        }
        if (ci == list.commands.size()) break;
        const DrawCommand& cmd = list.commands[ci];
        SDL_Texture* tex = nullptr;
        if (cmd.texture) {
            tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    cmd.texture->width, cmd.texture->height);
            SDL_UpdateTexture(tex, nullptr, cmd.texture->pixels.data(), cmd.texture->width * 4);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
            made.push_back(tex);
        }
        SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()),
                           list.indices.data() + cmd.firstIndex, static_cast<int>(cmd.indexCount));
    }
    SDL_RenderPresent(r);
    Image img(list.targetWidth, list.targetHeight);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), img.width * 4);
    for (SDL_Texture* t : made) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    return img;
}

// Pixels whose channels differ by more than `tolerance` (blending rounds a little differently).
int Differing(const Image& a, const Image& b, int tolerance, std::string* first) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            Rgba p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            bool off = std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
                       std::abs(p.b - q.b) > tolerance || std::abs(p.a - q.a) > tolerance;
            if (off && n++ == 0 && first) {
                std::ostringstream os;
                os << "at " << x << "," << y << " canvas " << p << " sdl " << q;
                *first = os.str();
            }
        }
    return n;
}

// A 4 x 4 sheet: opaque colours, a transparent column and a half-transparent row.
std::shared_ptr<Image> Sheet() {
    auto img = std::make_shared<Image>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = img->At(x, y);
            p[0] = static_cast<std::uint8_t>(60 * x + 10);
            p[1] = static_cast<std::uint8_t>(60 * y + 20);
            p[2] = static_cast<std::uint8_t>(200 - 40 * x);
            p[3] = x == 3 ? 0 : (y == 3 ? 128 : 255);
        }
    return img;
}

// Pixel art drawn the way the game draws it (quads on whole pixels: sprites at their size or
// stretched by whole factors, tints, flat and see-through rectangles, a one-colour veil over the
// whole picture) comes out as SDL's software renderer draws the same list: the same pixels
// covered, the same texels, the colours within two steps (SDL's software blending divides by
// 256 where the canvas divides by 255, so a half-transparent texel over an opaque pixel leaves
// alpha 253 there and 255 here).
TEST(SoftwareCanvas, PixelArtComesOutAsSdlDrawsIt) {
    auto sheet = Sheet();
    auto veil = std::make_shared<Image>(4, 4);
    for (std::size_t i = 0; i < veil->pixels.size(); i += 4)
        veil->pixels[i + 3] = 255;  // black, opaque
    // A thin slanted shape in a wide image that says where each row holds anything (drawn as
    // pieces of root bodies are): the rest of each row is left alone.
    auto thin = std::make_shared<Image>(40, 30);
    for (int y = 0; y < 30; ++y) {
        const int first = y, last = y + 3 + y % 2;
        for (int x = first; x < last; ++x) {
            std::uint8_t* p = thin->At(x, y);
            p[0] = static_cast<std::uint8_t>(8 * y);
            p[1] = 200;
            p[2] = static_cast<std::uint8_t>(6 * x);
            p[3] = x == first ? 128 : 255;
        }
        thin->rowSpans.push_back(static_cast<std::uint16_t>(first));
        thin->rowSpans.push_back(static_cast<std::uint16_t>(last));
    }
    static std::shared_ptr<const Image> gThin;
    gThin = thin;
    struct Case {
        const char* name;
        void (*draw)(DrawList&, const std::shared_ptr<const Image>&,
                     const std::shared_ptr<const Image>&);
    };
    const Case cases[] = {
        {"sprite at its size",
         [](DrawList& l, const auto& s, const auto&) {
             AddRect(l, s, 5, 7, 9, 11, Color::White(), 0, 0, 4, 4);
         }},
        {"part of the sheet",
         [](DrawList& l, const auto& s, const auto&) {
             AddRect(l, s, 20, 3, 22, 6, Color::White(), 1, 1, 3, 4);
         }},
        {"stretched three times",
         [](DrawList& l, const auto& s, const auto&) {
             AddRect(l, s, 10, 10, 22, 22, Color::White(), 0, 0, 4, 4);
         }},
        {"tinted and faded",
         [](DrawList& l, const auto& s, const auto&) {
             AddRect(l, s, 30, 20, 34, 24, Color{0.5f, 1.f, 0.25f, 0.6f}, 0, 0, 4, 4);
         }},
        {"partly off the picture",
         [](DrawList& l, const auto& s, const auto&) {
             AddRect(l, s, -2, -2, 6, 6, Color::White(), 0, 0, 4, 4);
             AddRect(l, s, 60, 44, 68, 52, Color::White(), 0, 0, 4, 4);
         }},
        {"flat rectangles, opaque and see-through",
         [](DrawList& l, const auto& s, const auto&) {
             AddRect(l, s, 0, 0, 16, 16, Color::White(), 0, 0, 4, 4);
             AddRect(l, nullptr, 2, 2, 30, 9, Color{1.f, 0.f, 0.f, 1.f});
             AddRect(l, nullptr, 4, 4, 40, 30, Color{0.f, 0.2f, 1.f, 0.45f});
         }},
        {"a shape with row spans, cut by the picture's edge",
         [](DrawList& l, const auto&, const auto&) {
             AddRect(l, gThin, 40, 30, 80, 60, Color::White(), 0, 0, 40, 30);
             AddRect(l, gThin, -7, 2, 33, 32, Color::White(), 0, 0, 40, 30);
         }},
        {"a veil over everything",
         [](DrawList& l, const auto& s, const auto& v) {
             AddRect(l, s, 8, 8, 24, 24, Color::White(), 0, 0, 4, 4);
             AddRect(l, v, 0, 0, kW, kH, Color{1.f, 1.f, 1.f, 0.3f}, 0, 0, 4, 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = EmptyList(Color{0.2f, 0.6f, 0.3f, 1.f});
        c.draw(list, sheet, veil);
        std::string where;
        EXPECT_EQ(Differing(OnCanvas(list), WithSdl(list), 2, &where), 0) << where;
    }
}

// Whatever splits a shape into triangles, every pixel centre inside it is drawn once: a
// see-through colour comes out the same everywhere inside, nothing outside is touched, and a
// pixel centre on a shared edge belongs to one triangle only.
TEST(SoftwareCanvas, TrianglesSharingEdgesDrawEachPixelOnce) {
    struct Case {
        const char* name;
        std::vector<Vec2> fan;  // a convex polygon, split into a fan from its centre
    };
    const Case cases[] = {
        {"a rectangle on whole pixels", {{8, 8}, {30, 8}, {30, 20}, {8, 20}}},
        // Split along its diagonals, which run through pixel centres.
        {"a square", {{10, 10}, {30, 10}, {30, 30}, {10, 30}}},
        {"a slanted strip of sub-pixel width",
         {{5.3f, 40.1f}, {50.7f, 3.2f}, {51.9f, 4.6f}, {6.5f, 41.4f}}},
        {"a polygon off the pixel grid",
         {{20.25f, 5.5f}, {40.75f, 12.f}, {44.5f, 30.125f}, {25.f, 38.5f}, {12.5f, 22.f}}},
    };
    const Color see{1.f, 1.f, 1.f, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = EmptyList(Color::Black());
        // Positions are taken to 1/256 of a pixel: the outline below is the one drawn.
        std::vector<Vec2> fan = c.fan;
        for (Vec2& p : fan) p = {std::round(p.x * 256.f) / 256.f, std::round(p.y * 256.f) / 256.f};
        Vec2 centre;
        for (Vec2 p : fan) centre = centre + p * (1.f / static_cast<float>(fan.size()));
        std::vector<Vertex> verts{{centre, see, {}}};
        std::vector<int> tris;
        for (std::size_t i = 0; i < fan.size(); ++i) {
            verts.push_back({fan[i], see, {}});
            tris.insert(tris.end(),
                        {0, static_cast<int>(i + 1), static_cast<int>((i + 1) % fan.size() + 1)});
        }
        list.AddTriangles(nullptr, verts.data(), verts.size(), tris.data(), tris.size());
        Image img = OnCanvas(list);
        // Inside the polygon (no case's outline runs through a pixel centre).
        auto inside = [&](double x, double y) {
            bool in = true;
            for (std::size_t i = 0; i < fan.size(); ++i) {
                Vec2 a = fan[i], b = fan[(i + 1) % fan.size()];
                double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
                in = in && cross > 0;
            }
            return in;
        };
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                int want = inside(x + 0.5, y + 0.5) ? 128 : 0;  // half of white, once
                if (std::abs(PixelAt(img, x, y).r - want) > 1 && wrong++ == 0)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << PixelAt(img, x, y)
                                  << ", expected red " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Triangles that are not rectangles on the grid sample their texture and their colours at pixel
// centres: a sprite turned a quarter keeps every texel, and colours blend between corners.
TEST(SoftwareCanvas, TurnedSpritesKeepTheirTexelsAndColoursBlendAcross) {
    auto sheet = Sheet();
    DrawList list = EmptyList(Color::Black());
    // The sheet turned a quarter clockwise over 8..12 x 8..12: texel (tx, ty) lands on
    // pixel (11 - ty, 8 + tx).
    const Color w = Color::White();
    const Vertex q[4] = {
        {{8, 8}, w, {0, 1}}, {{12, 8}, w, {0, 0}}, {{12, 12}, w, {1, 0}}, {{8, 12}, w, {1, 1}}};
    static constexpr int kTris[6] = {0, 1, 2, 0, 2, 3};
    list.AddTriangles(sheet, q, 4, kTris, 6);
    // A strip from red on the left to blue on the right.
    const Color red{1.f, 0.f, 0.f, 1.f}, blue{0.f, 0.f, 1.f, 1.f};
    const Vertex g[4] = {
        {{20, 30}, red, {}}, {{20, 20}, red, {}}, {{60, 20}, blue, {}}, {{60, 30}, blue, {}}};
    list.AddTriangles(nullptr, g, 4, kQuadTris, 6);
    Image img = OnCanvas(list);
    for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 3; ++tx) {  // column 3 is transparent
            const std::uint8_t* t = sheet->At(tx, ty);
            Rgba want{t[0], t[1], t[2], 255};
            if (t[3] != 255) continue;
            EXPECT_EQ(PixelAt(img, 11 - ty, 8 + tx), want) << "texel " << tx << "," << ty;
        }
    for (int x : {20, 30, 40, 50, 59}) {
        Rgba p = PixelAt(img, x, 25);
        double f = (x + 0.5 - 20) / 40;
        EXPECT_NEAR(p.r, 255 * (1 - f), 1.5) << x;
        EXPECT_NEAR(p.b, 255 * f, 1.5) << x;
    }
}

// An opaque picture whose colours change across it, as soil's do: red by column, green by row
// (`greenStep` a row), blue `blue`.
std::shared_ptr<Image> Gradient(int w, int h, int greenStep, std::uint8_t blue) {
    auto img = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img->At(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(greenStep * y);
            p[2] = blue;
            p[3] = 255;
        }
    return img;
}

// A piece the way root bodies are laid down: a slanting band of opaque texels in colours of its
// own, with holes, in an image otherwise empty; its row spans filled in when asked.
std::shared_ptr<Image> Piece(int w, int h, std::mt19937& rng, bool spans) {
    auto img = std::make_shared<Image>(w, h);
    std::uniform_int_distribution<int> byte(0, 255), hole(0, 9);
    const int band = std::max(2, w / 3);
    const std::uint8_t r = static_cast<std::uint8_t>(byte(rng)),
                       g = static_cast<std::uint8_t>(byte(rng));
    for (int y = 0; y < h; ++y) {
        const int from = (y * (w - band)) / std::max(1, h - 1);
        int first = w, last = 0;
        for (int x = from; x < from + band; ++x) {
            if (hole(rng) == 0) continue;
            std::uint8_t* p = img->At(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = static_cast<std::uint8_t>(4 * x + y);
            p[3] = 255;
            first = std::min(first, x);
            last = std::max(last, x + 1);
        }
        if (spans) {
            img->rowSpans.push_back(static_cast<std::uint16_t>(first));
            img->rowSpans.push_back(static_cast<std::uint16_t>(last));
        }
    }
    return img;
}

// Things opaque or empty texel by texel, piled up by the hundred as the pieces of many roots
// pile up, come out as painting them in order does: the topmost shows, holes show what lies
// under them, a see-through layer between two piles lies over the lower pile only, the opaque
// part of a sheet that also holds soft texels is drawn as opaque and the soft part blended, and
// an image laid down again is drawn as it is now, not as it was.
TEST(SoftwareCanvas, PiledUpOpaqueThingsShowWhatLiesOnTop) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> narrow(3, 40), wide(65, 150), tall(4, 60), px(-30, 200),
        py(-30, 120), pick(0, 9);
    struct Placed {
        std::shared_ptr<Image> img;
        int x, y;
        Color tint;
    };
    auto pile = [&](int n) {
        std::vector<Placed> out;
        for (int i = 0; i < n; ++i) {
            const int w = pick(rng) == 0 ? wide(rng) : narrow(rng);
            Color tint = pick(rng) < 2 ? Color{0.6f, 0.9f, 0.4f, 1.f} : Color::White();
            out.push_back({Piece(w, tall(rng), rng, pick(rng) < 7), px(rng), py(rng), tint});
        }
        return out;
    };
    const std::vector<Placed> lower = pile(180), upper = pile(120);
    // A sheet whose left half is opaque-or-empty and whose right half is soft.
    auto sheet = std::make_shared<Image>(80, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x) {
            std::uint8_t* p = sheet->At(x, y);
            p[0] = static_cast<std::uint8_t>(3 * x);
            p[1] = 90;
            p[2] = static_cast<std::uint8_t>(12 * y);
            p[3] = x < 40 ? ((x + y) % 5 == 0 ? 0 : 255) : static_cast<std::uint8_t>(60 + 2 * x);
        }
    auto build = [&] {
        DrawList list = EmptyList(Color{0.2f, 0.6f, 0.3f, 1.f});
        list.targetWidth = 200;
        list.targetHeight = 120;
        auto place = [&](const Placed& p) {
            AddRect(list, p.img, static_cast<float>(p.x), static_cast<float>(p.y),
                    static_cast<float>(p.x + p.img->width), static_cast<float>(p.y + p.img->height),
                    p.tint, 0, 0, p.img->width, p.img->height);
        };
        AddRect(list, nullptr, 10, 10, 190, 40, Color{0.9f, 0.1f, 0.1f, 1.f});
        for (const Placed& p : lower) place(p);
        AddRect(list, sheet, 20, 70, 60, 90, Color::White(), 0, 0, 40, 20);
        AddRect(list, sheet, 120, 70, 160, 90, Color::White(), 40, 0, 80, 20);
        AddRect(list, nullptr, 0, 30, 130, 100, Color{0.1f, 0.1f, 1.f, 0.5f});
        for (const Placed& p : upper) place(p);
        AddRect(list, sheet, 60, 5, 100, 25, Color::White(), 0, 0, 40, 20);
        return list;
    };
    platform::SoftwareCanvas canvas;
    auto drawn = [&](const DrawList& list) {
        canvas.Draw(list);
        Image img;
        canvas.CopyTo(img);
        return img;
    };
    {
        SCOPED_TRACE("as first laid down");
        const DrawList list = build();
        std::string where;
        EXPECT_EQ(Differing(drawn(list), WithSdl(list), 2, &where), 0) << where;
    }
    {
        SCOPED_TRACE("some pieces laid down again, in other colours and shapes");
        for (std::size_t i = 0; i < upper.size(); i += 3) {
            Image& img = *upper[i].img;
            std::mt19937 again(static_cast<unsigned>(i));
            const auto fresh = Piece(img.width, img.height, again, !img.rowSpans.empty());
            img.pixels = fresh->pixels;
            img.rowSpans = fresh->rowSpans;
            ++img.version;
        }
        const DrawList list = build();
        std::string where;
        EXPECT_EQ(Differing(drawn(list), WithSdl(list), 2, &where), 0) << where;
    }
}

// What lies wholly under a large opaque rectangle drawn later is not drawn at all, whatever it
// is (sprites, see-through layers, a clear): the picture is the one painting everything in
// order gives, also where a rectangle only partly hides a thing, and where opaque bands across
// the whole width hide the camera's clear.
TEST(SoftwareCanvas, WhatALargeOpaqueRectangleHidesIsAsIfPainted) {
    auto soil = Gradient(200, 80, 3, 70);
    auto holed = std::make_shared<Image>(*soil);
    holed->At(100, 40)[3] = 0;  // one texel short of solid: hides nothing wholesale
    std::mt19937 rng(99);
    struct Case {
        const char* name;
        std::shared_ptr<const Image> top;
        bool bands;
    };
    const Case cases[] = {{"opaque throughout", soil, false},
                          {"with one empty texel", holed, false},
                          {"in bands over the whole picture", soil, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list = EmptyList(Color{0.9f, 0.9f, 0.1f, 1.f});
        list.targetWidth = 200;
        list.targetHeight = 120;
        for (int i = 0; i < 40; ++i) {
            auto piece = Piece(12 + i % 30, 10 + i % 40, rng, i % 2 == 0);
            const float x = static_cast<float>((i * 37) % 190) - 5.f,
                        y = static_cast<float>((i * 53) % 130) - 10.f;
            AddRect(list, piece, x, y, x + piece->width, y + piece->height, Color::White(), 0, 0,
                    piece->width, piece->height);
            if (i % 7 == 0)
                AddRect(list, nullptr, x, y, x + 30, y + 20, Color{0.2f, 0.1f, 0.9f, 0.5f});
        }
        if (c.bands) {
            AddRect(list, c.top, 0, 0, 200, 60, Color::White(), 0, 0, 200, 60);
            AddRect(list, c.top, 0, 60, 200, 120, Color::White(), 0, 20, 200, 80);
        } else {
            AddRect(list, c.top, 0, 20, 200, 100, Color::White(), 0, 0, 200, 80);
        }
        AddRect(list, nullptr, 50, 50, 90, 70, Color{1.f, 0.f, 0.f, 0.5f});
        std::string where;
        EXPECT_EQ(Differing(OnCanvas(list), WithSdl(list), 2, &where), 0) << where;
    }
}

// The picture is painted a band of rows at a time, on two cores where there are two: however
// the rows are shared out, and whichever core paints a band, every pixel comes out as drawing the
// whole picture at once gives it, with piles of pieces, see-through layers, a soft sheet, turned
// and shaded triangles, a large opaque rectangle and a second camera's clear all cut by the bands.
TEST(SoftwareCanvas, ThePictureIsTheSameHoweverItsRowsAreShared) {
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> w(3, 90), h(4, 50), px(-30, 220), py(-30, 250), pick(0, 9);
    std::vector<std::shared_ptr<Image>> pieces;
    for (int i = 0; i < 400; ++i) pieces.push_back(Piece(w(rng), h(rng), rng, pick(rng) < 7));
    std::vector<std::pair<int, int>> at;
    for (std::size_t i = 0; i < pieces.size(); ++i) at.push_back({px(rng), py(rng)});
    auto sheet = Sheet();
    auto soil = Gradient(200, 60, 4, 40);
    auto build = [&](bool secondCamera) {
        DrawList list = EmptyList(Color{0.1f, 0.2f, 0.3f, 1.f});
        list.targetWidth = 200;
        list.targetHeight = 240;
        auto place = [&](std::size_t i) {
            const auto& img = pieces[i];
            const float x = static_cast<float>(at[i].first), y = static_cast<float>(at[i].second);
            AddRect(list, img, x, y, x + img->width, y + img->height,
                    i % 5 == 0 ? Color{0.7f, 1.f, 0.5f, 1.f} : Color::White(), 0, 0, img->width,
                    img->height);
        };
        for (std::size_t i = 0; i < 150; ++i) place(i);
        AddRect(list, soil, 0, 100, 200, 160, Color::White(), 0, 0, 200, 60);
        AddRect(list, nullptr, 0, 20, 140, 200, Color{0.2f, 0.1f, 1.f, 0.4f});
        for (std::size_t i = 150; i < 300; ++i) place(i);
        // The sheet stretched four times (its soft row blended) and turned an eighth.
        AddRect(list, sheet, 30, 60, 46, 76, Color::White(), 0, 0, 4, 4);
        const Color shade{1.f, 0.8f, 0.6f, 0.9f};
        const Vertex turned[4] = {{{120, 50}, shade, {0, 0}},
                                  {{150, 80}, shade, {1, 0}},
                                  {{120, 110}, shade, {1, 1}},
                                  {{90, 80}, shade, {0, 1}}};
        list.AddQuad(sheet, turned);
        const Vertex tri[3] = {{{10.3f, 170.2f}, Color{1, 0, 0, 1}, {}},
                               {{190.6f, 190.5f}, Color{0, 1, 0, 0.5f}, {}},
                               {{60.1f, 238.7f}, Color{0, 0, 1, 1}, {}}};
        const int order[3] = {0, 1, 2};
        list.AddTriangles(nullptr, tri, 3, order, 3);
        if (secondCamera) {
            DrawPass pass;
            pass.firstCommand = list.commands.size();
            pass.clear = true;
            pass.clearColor = Color{0.5f, 0.5f, 0.f, 1.f};
            list.passes.push_back(pass);
        }
        for (std::size_t i = 300; i < pieces.size(); ++i) place(i);
        AddRect(list, nullptr, 0, 0, 200, 240, Color{0.f, 0.f, 0.f, 0.25f});
        return list;
    };
    for (const bool secondCamera : {false, true}) {
        SCOPED_TRACE(secondCamera ? "with a second camera's clear" : "one camera");
        const DrawList list = build(secondCamera);
        platform::SoftwareCanvas whole;
        whole.SetThreads(1);
        whole.Draw(list);
        Image want;
        whole.CopyTo(want);
        auto same = [&](platform::SoftwareCanvas& c, const std::string& how) {
            Image got;
            c.CopyTo(got);
            std::string where;
            EXPECT_EQ(Differing(got, want, 0, &where), 0) << how << ": " << where;
        };
        const std::vector<std::vector<int>> splits = {
            {8}, {232}, {96, 104}, {24, 64, 120, 128, 200}, {8, 16, 24, 32, 40, 48, 56, 64, 72}};
        for (const auto& edges : splits) {
            platform::SoftwareCanvas banded;
            banded.Draw(list, edges);
            std::ostringstream how;
            how << "bands ending at";
            for (int e : edges) how << ' ' << e;
            same(banded, how.str());
        }
        // Two cores, frame after frame (the other core offered each frame before the list is
        // read, once the first has shown the picture worth sharing).
        platform::SoftwareCanvas two;
        two.SetThreads(2);
        for (int frame = 0; frame < 6; ++frame) {
            two.Draw(list);
            same(two, "two threads, frame " + std::to_string(frame));
        }
    }
}

// A window that only has SDL's software renderer draws on the canvas too and shows the picture
// the headless output shows.
TEST(SoftwareCanvas, AWindowWithoutAGraphicsCardShowsTheHeadlessPicture) {
    const char* was = std::getenv("SDL_VIDEODRIVER");
    const std::string before = was ? was : "";
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    auto window = platform::Display::OpenWindow("canvas test", 540, 960, &error);
    if (was)
        ::setenv("SDL_VIDEODRIVER", before.c_str(), 1);
    else
        ::unsetenv("SDL_VIDEODRIVER");
    if (!window) GTEST_SKIP() << "no window: " << error;
    auto headless = platform::Display::OpenHeadless(window->width(), window->height(), &error);
    ASSERT_TRUE(headless) << error;
    EXPECT_TRUE(window->drawsOnCpu());
    DrawList list = EmptyList(Color{0.1f, 0.2f, 0.7f, 1.f});
    list.targetWidth = 270;
    list.targetHeight = 480;
    AddRect(list, Sheet(), 100, 200, 108, 208, Color::White(), 0, 0, 4, 4);
    AddRect(list, nullptr, 0, 0, 40, 30, Color{1.f, 1.f, 0.f, 0.5f});
    Image a, b;
    window->Render(list);
    headless->Render(list);
    ASSERT_TRUE(window->ReadPixels(a));
    ASSERT_TRUE(headless->ReadPixels(b));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    std::string where;
    EXPECT_EQ(Differing(a, b, 0, &where), 0) << where;
}

}  // namespace
}  // namespace pk::testing

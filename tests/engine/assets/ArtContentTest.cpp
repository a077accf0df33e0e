// What the game assumes of its first art set: the names it looks up exist with enough frames,
// and the root's colours stand out against every soil.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/SpriteSource.hpp"

namespace pk {
namespace {

class ArtContent : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        set_ = new SpriteSourceSet;
        faults_ = LoadSpriteSources(PELKIRA_CONTENT_DIR, *set_);
    }
    static void TearDownTestSuite() {
        delete set_;
        set_ = nullptr;
    }
    static const SpriteSource* Find(const std::string& name) {
        for (const SpriteSource& s : set_->sprites)
            if (s.name == name) return &s;
        return nullptr;
    }
    static int Frames(const std::string& name) {
        for (const AnimationSource& a : set_->animations)
            if (a.name == name) return static_cast<int>(a.frames.size());
        return 0;
    }
    static SpriteSourceSet* set_;
    static std::vector<std::string> faults_;
};
SpriteSourceSet* ArtContent::set_ = nullptr;
std::vector<std::string> ArtContent::faults_;

TEST_F(ArtContent, EveryNameTheRunNeedsIsDrawn) {
    ASSERT_TRUE(faults_.empty()) << faults_.front();
    std::vector<std::string> sprites = {"mycelium",
                                        "saphire",
                                        "seed_oak",
                                        "seed_oak_big",
                                        "sky",
                                        "ground_grass",
                                        "parallax_far",
                                        "parallax_mid",
                                        "parallax_near",
                                        "ui_panel",
                                        "ui_button_normal",
                                        "ui_button_pressed",
                                        "ui_button_disabled",
                                        "ui_star_on",
                                        "ui_star_off",
                                        "ui_stick_ring",
                                        "ui_stick_knob",
                                        "ui_transition_shape",
                                        "ui_fog_dark",
                                        "aquifer_bg",
                                        "cave_s",
                                        "metal_plate_s",
                                        "pipe_h",
                                        "clod_s",
                                        "stone_round_s"};
    for (const char* kind : {"water", "poison", "oil"})
        for (int level = 1; level <= 4; ++level)
            for (int style = 0; style < 3; ++style)
                sprites.push_back(std::string(kind) + "_" + std::to_string(level) + "_" +
                                  std::to_string(style));
    for (int level = 1; level <= 6; ++level) sprites.push_back("mineral_" + std::to_string(level));
    for (const char* soil :
         {"topsoil", "loam", "clay", "rock", "topsoil_loam", "loam_clay", "clay_rock"}) {
        sprites.push_back(std::string("soil_") + soil + "_bkg");
        sprites.push_back(std::string("soil_") + soil + "_border");
    }
    for (const std::string& name : sprites) EXPECT_NE(Find(name), nullptr) << name;

    // Frame lists and the least number of frames the game plays from them (the seed swap loops
    // plant frames 1 to 5; the tutorial slide holds frames 1 and 2).
    std::map<std::string, int> lists = {{"avatar_oak_idle", 1},    {"avatar_oak_walk", 2},
                                        {"avatar_oak_run", 2},     {"avatar_oak_plant", 6},
                                        {"avatar_oak_planted", 1}, {"hand_point", 1},
                                        {"hand_slide", 3},         {"ui_loading", 2},
                                        {"tree_oak_sapling", 2},   {"map_tree_oak", 1}};
    for (int level = 1; level <= 7; ++level) lists["tree_oak_" + std::to_string(level)] = 1;
    for (const auto& [name, least] : lists) EXPECT_GE(Frames(name), least) << name;
}

TEST_F(ArtContent, CollectiblesGrowWithTheirLevel) {
    for (const char* kind : {"water", "poison", "oil"})
        for (int style = 0; style < 3; ++style)
            for (int level = 2; level <= 4; ++level) {
                auto name = [&](int l) {
                    return std::string(kind) + "_" + std::to_string(l) + "_" +
                           std::to_string(style);
                };
                const SpriteSource* lower = Find(name(level - 1));
                const SpriteSource* higher = Find(name(level));
                ASSERT_TRUE(lower && higher) << name(level);
                EXPECT_GT(higher->image.width * higher->image.height,
                          lower->image.width * lower->image.height)
                    << name(level);
            }
    for (int level = 2; level <= 6; ++level) {
        const SpriteSource* lower = Find("mineral_" + std::to_string(level - 1));
        const SpriteSource* higher = Find("mineral_" + std::to_string(level));
        ASSERT_TRUE(lower && higher);
        EXPECT_GE(higher->image.width * higher->image.height,
                  lower->image.width * lower->image.height)
            << level;
    }
}

// The hill layers tile sideways behind the surface: each must be wider than the widest view (the
// landscape reference, 480 pixels) so no repeat shows within a screen, and its seam must be no
// steeper than the hills themselves get anywhere inside the tile.
TEST_F(ArtContent, HillLayersShowNoRepeatWithinAViewAndTileSeamlessly) {
    constexpr int kWidestView = 480;
    for (const char* name : {"parallax_far", "parallax_mid", "parallax_near"}) {
        const SpriteSource* s = Find(name);
        ASSERT_NE(s, nullptr) << name;
        const Image& im = s->image;
        EXPECT_GE(im.width, kWidestView) << name;
        std::vector<int> top(static_cast<std::size_t>(im.width), im.height);
        for (int x = 0; x < im.width; ++x)
            for (int y = 0; y < im.height; ++y)
                if (im.At(x, y)[3] > 0) {
                    top[static_cast<std::size_t>(x)] = y;
                    break;
                }
        int steepest = 0;
        for (std::size_t x = 1; x < top.size(); ++x)
            steepest = std::max(steepest, std::abs(top[x] - top[x - 1]));
        EXPECT_LE(std::abs(top.front() - top.back()), steepest) << name << ": a step at the seam";
    }
}

// The soils' pictures come in parts that continue one another down the level's column (the
// frame list <name>_rows): as many as make no stretch of a column repeat within a screen (480
// pixels tall), the backgrounds as wide as the column (270) and a slice tall (300), and no
// stretch of a part repeats across it either. A soil tiled from a small picture fails at once:
// its rows come back a tile's height further down, its columns a tile's width along.
TEST_F(ArtContent, SoilPicturesDoNotRepeatWithinAScreen) {
    constexpr int kScreenHeight = 480, kColumnWidth = 270, kSliceHeight = 300, kBlock = 8;
    for (const char* soil :
         {"topsoil", "loam", "clay", "rock", "topsoil_loam", "loam_clay", "clay_rock"})
        for (const char* kind : {"bkg", "border"}) {
            const std::string name = std::string("soil_") + soil + "_" + kind;
            SCOPED_TRACE(name);
            const AnimationSource* rows = nullptr;
            for (const AnimationSource& a : set_->animations)
                if (a.name == name + "_rows") rows = &a;
            ASSERT_NE(rows, nullptr) << "no frame list " << name << "_rows";
            ASSERT_FALSE(rows->frames.empty());
            EXPECT_EQ(rows->frames.front(), name) << "the record's picture is the first part";
            std::vector<const Image*> parts;
            for (const std::string& f : rows->frames) {
                const SpriteSource* part = Find(f);
                ASSERT_NE(part, nullptr) << f;
                parts.push_back(&part->image);
            }
            const int w = parts[0]->width, h = parts[0]->height;
            for (const Image* p : parts) ASSERT_TRUE(p->width == w && p->height == h);
            EXPECT_EQ(h, kSliceHeight);
            if (std::string(kind) == "bkg") {
                EXPECT_EQ(w, kColumnWidth);
            }
            const int column = h * static_cast<int>(parts.size());
            EXPECT_GE(column, kScreenHeight) << "the parts repeat within a screen's height";

            // The column as the slices stack it, part after part, round again at the end.
            auto pixel = [&](int x, int y) {
                y = ((y % column) + column) % column;
                const std::uint8_t* p = parts[static_cast<std::size_t>(y / h)]->At(x, y % h);
                return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                       std::uint32_t(p[2]) << 8 | p[3];
            };
            auto rowsAlike = [&](int a, int b) {
                for (int i = 0; i < kBlock; ++i)
                    for (int x = 0; x < w; ++x)
                        if (pixel(x, a + i) != pixel(x, b + i)) return false;
                return true;
            };
            int repeats = 0;
            for (int d = 1; d < kScreenHeight && d < column; ++d)
                for (int y = 0; y < column; ++y)
                    if (rowsAlike(y, y + d)) ++repeats;
            EXPECT_EQ(repeats, 0) << "stretches of " << kBlock << " rows come back within a screen";
            // Across: no column of a part comes back further along it.
            int columnsAlike = 0;
            for (const Image* p : parts)
                for (int a = 0; a < w; ++a)
                    for (int b = a + 1; b < w; ++b) {
                        bool same = true;
                        for (int y = 0; y < h && same; ++y)
                            same = std::equal(p->At(a, y), p->At(a, y) + 4, p->At(b, y));
                        columnsAlike += same;
                    }
            if (std::string(kind) == "bkg") {
                EXPECT_EQ(columnsAlike, 0);
            }
        }
}

// A grown tree is planted by its pivot at the avatar's spot: every frame of each species' level
// shares one size and the bottom-centre pivot, and the foot of its trunk is on the bottom row
// under that pivot, so the tree neither floats, nor stands beside its spot, nor jumps sideways
// as its leaves sway (two frames of different widths put the pivot half a pixel apart).
TEST_F(ArtContent, GrownTreesStandOnTheirFootAtThePivot) {
    auto frames = [&](const std::string& list) -> const AnimationSource* {
        for (const AnimationSource& a : set_->animations)
            if (a.name == list) return &a;
        return nullptr;
    };
    for (const char* species : {"oak", "birch", "pine", "willow"})
        for (int level = 1; level <= 7; ++level) {
            const std::string list = std::string("tree_") + species + "_" + std::to_string(level);
            const AnimationSource* a = frames(list);
            ASSERT_NE(a, nullptr) << list;
            ASSERT_GE(a->frames.size(), 2u) << list;
            const SpriteSource* first = Find(a->frames.front());
            ASSERT_NE(first, nullptr) << list;
            int firstLo = -1, firstHi = -1;
            for (const std::string& name : a->frames) {
                const SpriteSource* s = Find(name);
                ASSERT_NE(s, nullptr) << name;
                EXPECT_EQ(s->image.width, first->image.width) << name;
                EXPECT_EQ(s->image.height, first->image.height) << name;
                EXPECT_EQ(s->pivot, (Vec2{0.5f, 0.f})) << name;
                const Image& im = s->image;
                int lo = im.width, hi = -1;
                for (int x = 0; x < im.width; ++x)
                    if (im.At(x, im.height - 1)[3] > 0) {
                        lo = std::min(lo, x);
                        hi = std::max(hi, x);
                    }
                ASSERT_GE(hi, 0) << name << ": nothing on the bottom row";
                EXPECT_NEAR((lo + hi) / 2.0, im.width / 2.0, 3.0) << name << ": foot off the pivot";
                // Only the leaves sway: the trunk's foot stays in its columns in every frame.
                if (firstHi < 0) {
                    firstLo = lo;
                    firstHi = hi;
                }
                EXPECT_EQ(lo, firstLo) << name << ": the foot moves between frames";
                EXPECT_EQ(hi, firstHi) << name << ": the foot moves between frames";
            }
        }
}

// The avatar changes tree kind in place (the seed swap loops plant frames 1 to 5 of the old kind,
// then of the new one): every kind's lists have the frames the game plays, and every frame of
// every kind has one size and the bottom-centre pivot with the feet on the bottom row, so the
// avatar neither jumps nor floats when its frames or its kind change.
TEST_F(ArtContent, EveryAvatarStandsInOneFrameOnItsFeet) {
    const std::map<std::string, std::size_t> least = {
        {"idle", 1}, {"walk", 2}, {"run", 2}, {"plant", 6}, {"planted", 1}};
    const SpriteSource* reference = Find("avatar_oak_idle_0");
    ASSERT_NE(reference, nullptr);
    for (const char* kind : {"oak", "birch", "pine", "willow"})
        for (const auto& [anim, frames] : least) {
            const std::string list = std::string("avatar_") + kind + "_" + anim;
            const AnimationSource* a = nullptr;
            for (const AnimationSource& candidate : set_->animations)
                if (candidate.name == list) a = &candidate;
            ASSERT_NE(a, nullptr) << list;
            EXPECT_GE(a->frames.size(), frames) << list;
            for (const std::string& name : a->frames) {
                const SpriteSource* s = Find(name);
                ASSERT_NE(s, nullptr) << name;
                EXPECT_EQ(s->image.width, reference->image.width) << name;
                EXPECT_EQ(s->image.height, reference->image.height) << name;
                EXPECT_EQ(s->pivot, (Vec2{0.5f, 0.f})) << name;
                bool feet = false;
                for (int x = 0; x < s->image.width; ++x)
                    feet = feet || s->image.At(x, s->image.height - 1)[3] > 0;
                EXPECT_TRUE(feet) << name << ": nothing on the bottom row";
            }
        }
}

double Channel(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(double r, double g, double b) {
    return 0.2126 * Channel(r) + 0.7152 * Channel(g) + 0.0722 * Channel(b);
}

double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::uint32_t Rgba(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The game tints oil black, so a droplet alone would vanish on dark soil and in caves: each oil
// droplet has an untinted sheen of its size whose glint and film lie on the droplet and stand
// out from the black.
TEST_F(ArtContent, OilDropletsKeepABrightSheenForDarkSoil) {
    simdjson::dom::parser parser;
    simdjson::dom::element palette;
    ASSERT_FALSE(parser.load(std::string(PELKIRA_CONTENT_DIR) + "/palette.json").get(palette));
    std::string_view black;
    ASSERT_FALSE(palette["palette"]["black"].get(black));
    auto byte = [&](int i) {
        return std::stoi(std::string(black.substr(1 + i * 2, 2)), nullptr, 16);
    };
    const double oilL = Luminance(byte(0), byte(1), byte(2));
    for (int level = 1; level <= 4; ++level)
        for (int style = 0; style < 3; ++style) {
            const std::string suffix = std::to_string(level) + "_" + std::to_string(style);
            const SpriteSource* drop = Find("oil_" + suffix);
            const SpriteSource* sheen = Find("oilsheen_" + suffix);
            ASSERT_TRUE(drop && sheen) << suffix;
            ASSERT_EQ(sheen->image.width, drop->image.width) << suffix;
            ASSERT_EQ(sheen->image.height, drop->image.height) << suffix;
            EXPECT_EQ(sheen->pivot, drop->pivot) << suffix;
            int bright = 0, astray = 0;
            for (int y = 0; y < sheen->image.height; ++y)
                for (int x = 0; x < sheen->image.width; ++x) {
                    const std::uint8_t* p = sheen->image.At(x, y);
                    if (p[3] == 0) continue;
                    if (drop->image.At(x, y)[3] == 0) ++astray;
                    if (p[3] == 255 && Contrast(Luminance(p[0], p[1], p[2]), oilL) >= 3.0) ++bright;
                }
            EXPECT_GE(bright, 2) << suffix << ": too little light to find it on dark soil";
            EXPECT_EQ(astray, 0) << suffix << ": sheen outside the droplet";
        }
}

// Minerals are things to gather, not part of the ground: most of each mineral's colours (its ink
// outline aside) are colours no soil background or wall uses, so none reads as a pebble.
TEST_F(ArtContent, MineralsAreColouredApartFromTheSoil) {
    std::set<std::uint32_t> soil;
    for (const SpriteSource& s : set_->sprites)
        if (s.name.rfind("soil_", 0) == 0)
            for (int y = 0; y < s.image.height; ++y)
                for (int x = 0; x < s.image.width; ++x)
                    if (s.image.At(x, y)[3] > 0) soil.insert(Rgba(s.image.At(x, y)));
    ASSERT_FALSE(soil.empty());
    const std::uint32_t ink = 0x1b1420ffu;
    for (int level = 1; level <= 6; ++level) {
        const SpriteSource* m = Find("mineral_" + std::to_string(level));
        ASSERT_NE(m, nullptr) << level;
        int body = 0, soilLike = 0;
        for (int y = 0; y < m->image.height; ++y)
            for (int x = 0; x < m->image.width; ++x) {
                const std::uint8_t* p = m->image.At(x, y);
                if (p[3] == 0 || Rgba(p) == ink) continue;
                ++body;
                if (soil.contains(Rgba(p))) ++soilLike;
            }
        ASSERT_GT(body, 0) << level;
        EXPECT_LE(soilLike * 4, body) << "mineral_" << level << " is coloured like the soil";
    }
}

TEST_F(ArtContent, RootColoursStandOutAgainstEverySoil) {
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    ASSERT_FALSE(
        parser.load(std::string(PELKIRA_CONTENT_DIR) + "/sprites/root-look.json").get(doc));
    simdjson::dom::object colors;
    ASSERT_FALSE(doc["colors"].get(colors));
    // The width profiles it names are curves the game has.
    simdjson::dom::parser curveParser;
    simdjson::dom::element curves;
    ASSERT_FALSE(curveParser.load(std::string(PELKIRA_CONTENT_DIR) + "/curves.json").get(curves));
    simdjson::dom::object widths;
    ASSERT_FALSE(doc["widthCurves"].get(widths));
    for (auto [kind, name] : widths) {
        std::string_view curve;
        ASSERT_FALSE(name.get(curve)) << kind;
        EXPECT_FALSE(curves["curves"][curve].error()) << kind << " names a missing curve " << curve;
    }

    std::map<std::string, double> soils;
    for (const char* soil : {"topsoil", "loam", "clay", "rock"}) {
        const SpriteSource* bg = Find(std::string("soil_") + soil + "_bkg");
        ASSERT_NE(bg, nullptr);
        double sum = 0;
        int n = bg->image.width * bg->image.height;
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* p = &bg->image.pixels[i * 4];
            sum += Luminance(p[0], p[1], p[2]);
        }
        soils[soil] = sum / n;
    }
    int count = 0;
    for (auto [key, value] : colors) {
        std::string_view hex;
        ASSERT_FALSE(value.get(hex)) << key;
        ASSERT_GE(hex.size(), 7u);
        auto byte = [&](int i) {
            return std::stoi(std::string(hex.substr(1 + i * 2, 2)), nullptr, 16);
        };
        double l = Luminance(byte(0), byte(1), byte(2));
        for (const auto& [soil, soilL] : soils) {
            double ratio = (std::max(l, soilL) + 0.05) / (std::min(l, soilL) + 0.05);
            EXPECT_GE(ratio, 2.5) << key << " over " << soil;
        }
        ++count;
    }
    EXPECT_EQ(count, 6);
}

}  // namespace
}  // namespace pk

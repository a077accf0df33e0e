/*
 * Tests the path from a JSON index and page images to sprites and animations found by name, first
 * in memory and then from files on disk. It also covers the Assets front end, which serves the
 * atlas and the fonts through static calls, and the PNG reading, writing and scaling beneath it.
 * Assets keeps its contents between calls, so the tests that load it also clear it, and nothing
 * leaks into the next test.
 */
#include "engine/assets/SpriteAtlas.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/assets/Assets.hpp"
#include "engine/assets/ImageIO.hpp"

namespace pk {
namespace {

// Stands for the page list that LoadFromJson takes beside the index. The 16x16 size matters: the
// "outside" case below relies on 10 + 8 = 18 passing the right edge.
std::vector<std::shared_ptr<const Image>> OnePage(int w = 16, int h = 16) {
    return {std::make_shared<Image>(w, h)};
}

// Serves both as an in-memory index and as the atlas.json written to disk. The walk frames leave
// out px and py to show the default pivot, and walk_0 covers columns 4 to 7, where the file test
// paints its pixel.
const char* kAtlas = R"({
  "pages": ["atlas_0.png"],
  "sprites": [
    {"name": "seed", "page": 0, "x": 0, "y": 0, "w": 4, "h": 4, "px": 0.5, "py": 0},
    {"name": "walk_0", "page": 0, "x": 4, "y": 0, "w": 4, "h": 8},
    {"name": "walk_1", "page": 0, "x": 8, "y": 0, "w": 4, "h": 8}
  ],
  "animations": [{"name": "walk", "fps": 8, "frames": ["walk_0", "walk_1"]}]
})";

TEST(SpriteAtlas, FindsSpritesAndFrameListsByName) {
    SpriteAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.LoadFromJson(kAtlas, OnePage(), error)) << error;
    const Sprite* seed = atlas.Find("seed");
    ASSERT_NE(seed, nullptr);
    EXPECT_EQ(seed->width, 4);
    EXPECT_FLOAT_EQ(seed->pivot.y, 0.f);
    // Four pixels make 0.04 world units, which is 100 pixels to the unit.
    EXPECT_FLOAT_EQ(seed->worldSize().x, 0.04f);
    EXPECT_EQ(atlas.Find("walk_1")->pivot.x, 0.5f);  // pivot defaults to the centre
    const auto* walk = atlas.Animation("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->size(), 2u);
    // Frames are pointers to the same sprites that Find returns, so comparing addresses is enough.
    EXPECT_EQ((*walk)[1], atlas.Find("walk_1"));
    EXPECT_FLOAT_EQ(atlas.AnimationInfo("walk")->fps, 8.f);
    EXPECT_EQ(atlas.Find("nothing"), nullptr);
    // Sprites and animations are looked up separately; a sprite's name does not answer as an
    // animation.
    EXPECT_EQ(atlas.Animation("seed"), nullptr);
}

TEST(SpriteAtlas, RejectsBrokenIndexesAndStaysEmpty) {
    // Each index has one fault, and the error must contain the given words. The page 1 case fails
    // because OnePage supplies only page 0, and the "needs" case leaves out y.
    struct Case {
        const char* json;
        const char* expectedInError;
    } cases[] = {
        {R"({"sprites": [], "animations": [{"name": "a", "frames": []}]})", "no frames"},
        {R"({"sprites": [], "animations": [{"name": "a", "frames": ["b"]}]})", "not a sprite"},
        {R"({"sprites": [{"name": "s", "page": 0, "x": 10, "y": 0, "w": 8, "h": 2}],
             "animations": []})",
         "outside"},
        {R"({"sprites": [{"name": "s", "page": 1, "x": 0, "y": 0, "w": 1, "h": 1}],
             "animations": []})",
         "page 1"},
        {R"({"sprites": [{"name": "s", "page": 0, "x": 0, "y": 0, "w": 1, "h": 1},
                         {"name": "s", "page": 0, "x": 1, "y": 0, "w": 1, "h": 1}],
             "animations": []})",
         "twice"},
        {R"({"sprites": [{"name": "s", "page": 0, "x": 0, "w": 1, "h": 1}], "animations": []})",
         "needs"},
        {R"({"sprites": [)", "not JSON"},
    };
    for (const Case& c : cases) {
        SpriteAtlas atlas;
        std::string error;
        EXPECT_FALSE(atlas.LoadFromJson(c.json, OnePage(), error)) << c.json;
        EXPECT_NE(error.find(c.expectedInError), std::string::npos) << error;
        // In the "twice" case the first sprite is valid by itself, yet it must not remain after
        // the failure.
        EXPECT_TRUE(atlas.spriteNames().empty());
    }
}

TEST(SpriteAtlas, LoadsPagesFromFilesBesideTheIndex) {
    namespace fs = std::filesystem;
    // The index and its page go into a folder named atlas, while Load is given the parent, so the
    // lookup of atlas/atlas.json is tested as well.
    fs::path dir = fs::temp_directory_path() / "pk_atlas_test" / "atlas";
    fs::create_directories(dir);
    Image page(16, 16);
    page.At(5, 1)[0] = 200;
    page.At(5, 1)[3] = 255;
    ASSERT_TRUE(SavePng((dir / "atlas_0.png").string(), page)) << LastImageError();
    {
        FILE* f = std::fopen((dir / "atlas.json").string().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(kAtlas, f);
        // The file must be closed before Load reads it, or the text could still sit in the stdio
        // buffer.
        std::fclose(f);
    }
    ASSERT_TRUE(Assets::Load(PELKIRA_CONTENT_DIR, dir.parent_path().string()));
    const Sprite* walk0 = Assets::Sprite("walk_0");
    ASSERT_NE(walk0, nullptr);
    // The sheet is the whole page, so (5, 1) is a page position: column 1, row 1 of walk_0.
    EXPECT_EQ(walk0->sheet->At(5, 1)[0], 200);
    ASSERT_NE(Assets::Font(), nullptr);
    for (const char* name : {"default_2x", "default_outlined", "default_outlined_2x"})
        EXPECT_NE(Assets::Font(name), nullptr) << name;
    // An unknown font name gives null instead of quietly handing back the default font.
    EXPECT_EQ(Assets::Font("fancy"), nullptr);
    EXPECT_TRUE(CheckSpriteNames(Assets::Atlas(), {"seed"}, {"walk"}).empty());
    // One sprite and one animation are missing, and the problems come back in that order, sprites
    // first.
    auto problems = CheckSpriteNames(Assets::Atlas(), {"seed", "tree_9"}, {"walk", "run"});
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("tree_9"), std::string::npos);
    EXPECT_NE(problems[1].find("run"), std::string::npos);
    Assets::Clear();
    EXPECT_EQ(Assets::Sprite("walk_0"), nullptr);
    fs::remove_all(dir.parent_path());
}

// A build without the atlas still gets its fonts, so the game can at least say what is wrong.
TEST(Assets, MissingAtlasIsReportedAndFontsStillLoad) {
    std::string error;
    // Load returns false here although the fonts are in place, so a false result does not mean
    // that Assets is empty.
    EXPECT_FALSE(Assets::Load(PELKIRA_CONTENT_DIR, "/nonexistent/generated", &error));
    EXPECT_NE(error.find("atlas.json"), std::string::npos) << error;
    EXPECT_NE(Assets::Font("default_outlined_2x"), nullptr);
    EXPECT_EQ(Assets::Sprite("seed_oak"), nullptr);
    EXPECT_EQ(Assets::Animation("avatar_oak_walk"), nullptr);
    Assets::Clear();
    EXPECT_EQ(Assets::Font(), nullptr);
}

TEST(ImageIO, RoundTripsPixelsAndReportsBadFiles) {
    Image img(3, 2);
    img.At(2, 1)[1] = 77;
    // A half-transparent alpha shows that the colour is stored as it is: multiplying by alpha on
    // the way would change the 77.
    img.At(2, 1)[3] = 128;
    std::vector<std::uint8_t> png = EncodePng(img);
    ASSERT_FALSE(png.empty());
    Image back;
    ASSERT_TRUE(LoadPngFromMemory(png.data(), png.size(), back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.pixels, img.pixels);
    Image missing;
    EXPECT_FALSE(LoadPng("/nonexistent/x.png", missing));
    EXPECT_NE(LastImageError().find("/nonexistent/x.png"), std::string::npos);
    EXPECT_EQ(missing.width, 0);
    EXPECT_FALSE(SavePng("/tmp/never.png", Image{}));
    Image big = ScaleNearest(img, 3);
    EXPECT_EQ(big.width, 9);
    // The enlarged image is 9x6, and its last pixel (8, 5) comes from (8 / 3, 5 / 3) = (2, 1), the
    // painted one.
    EXPECT_EQ(big.At(8, 5)[1], 77);
}

}  // namespace
}  // namespace pk

/*
 * Follows sprite art from its text form to a packed atlas. A palette maps single characters to
 * colours, the parser turns rows of those characters or a named PNG into images, animations are
 * resolved to frame names, and the packer writes pages plus a JSON index. The packing test closes
 * the circle by loading that index with SpriteAtlas and comparing pixels. Resolving has to come
 * after parsing, since frame lists may be left for it to fill, and the last test sends the game's
 * own art along the same road.
 */
#include "engine/assets/SpriteSource.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <fstream>

#include "engine/assets/ImageIO.hpp"
#include "engine/assets/SpriteAtlas.hpp"

namespace pk {
namespace {

// Gives one opaque key in six-digit hex and one with alpha 0x80 in eight digits, so tests can tell
// whether alpha survives. It returns a value, which rules out the ASSERT macros inside it.
ArtPalette TwoColours() {
    ArtPalette p;
    std::string error;
    EXPECT_TRUE(ParseArtPalette(R"({"colors": [
        {"key": "k", "name": "ink", "hex": "#102030"},
        {"key": "=", "name": "shade", "hex": "#10203080"}]})",
                                p, error))
        << error;
    return p;
}

TEST(SpriteSource, ReadsSpritesPivotsAndFrameLists) {
    SpriteSourceSet set;
    std::string error;
    // Covers the optional parts of the format: a note, a pivot after the name, a border of four
    // numbers, and one animation without frames beside one that lists them. The first and third
    // border numbers are the left and right sides.
    const char* text =
        "; a note\n"
        "sprite seed 0.5 0\n"
        ".k.\n"
        "k=k\n"
        "\n"
        "sprite walk_0\nk\n\nsprite walk_1\nk\n\n"
        "sprite panel border 1 0 1 0\nkkk\n\n"
        "animation walk 8\n"
        "animation bounce 4 walk_1 walk_0 walk_1\n";
    ASSERT_TRUE(ParseSpriteSource(text, "a.spr", TwoColours(), set, error)) << error;
    ASSERT_EQ(set.sprites.size(), 4u);
    EXPECT_EQ(set.sprites[3].border.left, 1);
    EXPECT_EQ(set.sprites[3].border.top, 0);
    // The panel has a border but no pivot, so it gets the centre.
    EXPECT_FLOAT_EQ(set.sprites[3].pivot.x, 0.5f);
    const SpriteSource& seed = set.sprites[0];
    // The size comes from the drawing itself: three keys to a row and two rows, the first row
    // being y = 0.
    EXPECT_EQ(seed.image.width, 3);
    EXPECT_EQ(seed.image.height, 2);
    EXPECT_FLOAT_EQ(seed.pivot.y, 0.f);
    EXPECT_EQ(seed.image.At(0, 0)[3], 0);  // '.' is clear
    EXPECT_EQ(seed.image.At(1, 0)[0], 0x10);
    EXPECT_EQ(seed.image.At(1, 1)[3], 0x80);  // the palette's alpha is kept
    // Fills the empty list of "walk" from the numbered sprites walk_0 and walk_1, so the frames
    // may be read only after this call. The explicit list of "bounce" is kept as written, with its
    // repeated frame.
    EXPECT_TRUE(ResolveAnimations(set).empty());
    EXPECT_EQ(set.animations[0].frames, (std::vector<std::string>{"walk_0", "walk_1"}));
    EXPECT_EQ(set.animations[1].frames.size(), 3u);
}

TEST(SpriteSource, ReadsPngSourcesBesideTheFile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "pk_sprite_png_test";
    fs::create_directories(dir);
    Image png(2, 3);
    png.At(1, 2)[0] = 9;
    png.At(1, 2)[3] = 255;
    ASSERT_TRUE(SavePng((dir / "sign.png").string(), png));
    SpriteSourceSet set;
    std::string error;
    // The text is passed in directly and a.spr is not written to disk; its path only tells the
    // parser in which folder to look for sign.png.
    ASSERT_TRUE(ParseSpriteSource("image sign sign.png 0.5 0\n", (dir / "a.spr").string(),
                                  TwoColours(), set, error))
        << error;
    ASSERT_EQ(set.sprites.size(), 1u);
    EXPECT_EQ(set.sprites[0].image.height, 3);
    EXPECT_EQ(set.sprites[0].image.At(1, 2)[0], 9);
    EXPECT_FLOAT_EQ(set.sprites[0].pivot.y, 0.f);
    fs::remove_all(dir);
}

// A PNG painted outside the palette is caught when the whole set is loaded.
TEST(SpriteSource, PngColoursMustComeFromThePalette) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "pk_sprite_palette_test";
    fs::create_directories(dir / "sprites");
    {
        // The unnamed stream is destroyed at the end of the statement, which closes the file, so
        // its content is on disk before the check reads it.
        std::ofstream(dir / "art-palette.json")
            << R"({"colors": [{"key": "k", "name": "ink", "hex": "#102030"}]})";
        std::ofstream(dir / "sprites" / "a.spr") << "image good good.png\nimage bad bad.png\n";
    }
    Image good(2, 1), bad(2, 1);
    // The second colour differs from the palette's ink by a single step of blue, 0x31 against
    // 0x30, so a match within some tolerance would let it pass.
    const std::uint8_t ink[4] = {0x10, 0x20, 0x30, 0xff}, off[4] = {0x10, 0x20, 0x31, 0xff};
    std::memcpy(good.At(1, 0), ink, 4);
    // The first pixel of the bad image is a palette colour, which leaves (1, 0) as the only place
    // to report.
    std::memcpy(bad.At(0, 0), ink, 4);
    std::memcpy(bad.At(1, 0), off, 4);
    ASSERT_TRUE(SavePng((dir / "sprites" / "good.png").string(), good));
    ASSERT_TRUE(SavePng((dir / "sprites" / "bad.png").string(), bad));
    std::vector<std::string> faults = CheckAtlasSources(dir.string());
    // Exactly one fault also proves that good.png passed.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("sprite bad uses #102031ff at (1, 0)"), std::string::npos)
        << faults[0];
    fs::remove_all(dir);
}

TEST(SpriteSource, NamesTheLineOfEveryFault) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"sprite a\nkk\nk\n", "a.spr:3: row length"},
        {"sprite a\nkq\n", "a.spr:2: 'q' is not a palette key"},
        {"sprite a b\nk\n", "a.spr:1: pivot"},
        {"sprite a border 1 1\nk\n", "a.spr:1: expected 'border"},
        {"sprite a 0 0 border 2 0 1 0\nkk\n", "a.spr:1: the border of a is wider"},
        {"sprite a/b\nk\n", "a.spr:1: expected 'sprite NAME'"},
        {"animation a\n", "a.spr:1: expected 'animation NAME FPS"},
        {"frame a\n", "a.spr:1: unknown entry"},
        {"image a missing.png\n", "a.spr:1: missing.png"},
    };
    for (const Case& c : cases) {
        SpriteSourceSet set;
        std::string error;
        EXPECT_FALSE(ParseSpriteSource(c.text, "a.spr", TwoColours(), set, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(SpriteSource, FrameListsMustBeNonEmptyAndResolve) {
    SpriteSourceSet set;
    std::string error;
    // Parsing accepts both animations, because frame names are not checked until ResolveAnimations
    // runs.
    ASSERT_TRUE(
        ParseSpriteSource("sprite run_1\nk\n\nanimation run 8\nanimation hop 8 run_1 hop_9\n",
                          "b.spr", TwoColours(), set, error));
    std::vector<std::string> faults = ResolveAnimations(set);
    ASSERT_EQ(faults.size(), 2u);
    // The list stays empty although run_1 exists, so the numbered frames have to start at 0.
    EXPECT_NE(faults[0].find("run is empty"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("missing sprite hop_9"), std::string::npos) << faults[1];
}

TEST(SpriteSource, PaletteRejectsBadEntries) {
    // In order: the key '.' that already means clear, a key of two characters, five hex digits,
    // digits that are not hex, a key used twice under different names, and a misspelt list name.
    const char* bad[] = {
        R"({"colors": [{"key": ".", "name": "x", "hex": "#000000"}]})",
        R"({"colors": [{"key": "ab", "name": "x", "hex": "#000000"}]})",
        R"({"colors": [{"key": "a", "name": "x", "hex": "#00000"}]})",
        R"({"colors": [{"key": "a", "name": "x", "hex": "#0000zz"}]})",
        R"({"colors": [{"key": "a", "name": "x", "hex": "#000000"},
                       {"key": "a", "name": "y", "hex": "#000000"}]})",
        R"({"colours": []})",
    };
    for (const char* json : bad) {
        ArtPalette p;
        std::string error;
        EXPECT_FALSE(ParseArtPalette(json, p, error)) << json;
    }
}

TEST(SpriteSource, PackedAtlasHoldsEveryPixelWhereTheIndexSays) {
    SpriteSourceSet set;
    std::string error;
    std::string text;
    // Many sprites of assorted sizes, each a solid block, so a page is forced to overflow.
    for (int i = 0; i < 40; ++i) {
        // Widths run from 3 to 9 and heights from 2 to 6. With the framed sprite that makes 960
        // pixels against the 1024 of a 32x32 page, so the second page expected below depends on
        // space lost between the blocks. Fewer or smaller sprites could make that check fail.
        int w = 3 + i % 7, h = 2 + i % 5;
        text += "sprite s" + std::to_string(i) + "\n";
        // Rows alternate between the two keys and the starting key changes with i, so a sprite
        // read one row too high or low does not match.
        for (int y = 0; y < h; ++y) text += std::string(w, (i + y) % 2 ? 'k' : '=') + "\n";
        text += "\n";
    }
    text += "sprite framed border 2 1 2 1\nkkkkk\nkkkkk\n\n";
    text += "animation s 10 s3 s1\n";
    ASSERT_TRUE(ParseSpriteSource(text, "c.spr", TwoColours(), set, error)) << error;
    ASSERT_TRUE(ResolveAnimations(set).empty());
    std::vector<Image> pages;
    std::string json;
    ASSERT_TRUE(PackAtlas(set, 32, pages, json, error)) << error;
    EXPECT_GT(pages.size(), 1u);
    std::vector<std::shared_ptr<const Image>> shared;
    // Copies the pages, so the atlas keeps its own images when pages is handed to PackAtlas again
    // further down.
    for (Image& p : pages) shared.push_back(std::make_shared<Image>(p));
    SpriteAtlas atlas;
    ASSERT_TRUE(atlas.LoadFromJson(json, shared, error)) << error;
    for (const SpriteSource& s : set.sprites) {
        const Sprite* sp = atlas.Find(s.name);
        ASSERT_NE(sp, nullptr) << s.name;
        ASSERT_EQ(sp->width, s.image.width);
        // Compares all four bytes of each pixel at the place the index gives, which catches a
        // wrong page, a wrong offset and a lost alpha alike.
        for (int y = 0; y < s.image.height; ++y)
            for (int x = 0; x < s.image.width; ++x)
                ASSERT_EQ(0, std::memcmp(sp->sheet->At(sp->x + x, sp->y + y), s.image.At(x, y), 4))
                    << s.name << " " << x << "," << y;
    }
    ASSERT_EQ(atlas.Animation("s")->size(), 2u);
    EXPECT_EQ(atlas.Find("framed")->border.right, 2);
    EXPECT_EQ(atlas.Find("framed")->border.top, 1);
    EXPECT_FALSE(atlas.Find("s0")->border.any());
    // The frames keep the written order, s3 before s1, and are not sorted by number.
    EXPECT_EQ((*atlas.Animation("s"))[0], atlas.Find("s3"));

    // At 40 pixels wide this cannot fit a page of 32, however many pages are opened, so packing
    // must fail and name the sprite. It is added to the set directly, without going through the
    // parser.
    Image huge(40, 2);
    SpriteSource big;
    big.name = "huge";
    big.image = huge;
    set.sprites.push_back(big);
    EXPECT_FALSE(PackAtlas(set, 32, pages, json, error));
    EXPECT_NE(error.find("huge"), std::string::npos);
}

// The committed art itself: every source parses, nothing is named twice or left empty, and
// every frame list the game may ask for has frames.
TEST(SpriteSource, TheGamesArtIsSound) {
    SpriteSourceSet set;
    std::vector<std::string> faults = LoadSpriteSources(PELKIRA_CONTENT_DIR, set);
    // Reports each fault as a failure of its own without stopping, so one run lists everything
    // that is wrong in the art.
    for (const std::string& f : faults) ADD_FAILURE() << f;
    // Without a lower bound, a set that came back empty and without faults would pass.
    EXPECT_GT(set.sprites.size(), 30u);
    std::vector<Image> pages;
    std::string json, error;
    EXPECT_TRUE(PackAtlas(set, 1024, pages, json, error)) << error;
}

}  // namespace
}  // namespace pk

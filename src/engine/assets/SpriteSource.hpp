#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Image.hpp"
#include "engine/assets/Sprite.hpp"
#include "engine/math/Vec.hpp"

namespace pk {

// The art palette: every colour a sprite source may use, each behind one key character.
// Read from content/art-palette.json: {"colors": [{"key": "k", "name": "ink", "hex": "#1b1420"}]}.
struct ArtPalette {
    struct Entry {
        char key = 0;
        std::string name;
        std::array<std::uint8_t, 4> rgba{};
    };
    std::vector<Entry> entries;
    const Entry* Find(char key) const;
};

bool ParseArtPalette(const std::string& json, ArtPalette& out, std::string& error);

// One sprite as authored: its name, pivot and pixels, and where it was written.
struct SpriteSource {
    std::string name;
    Vec2 pivot{0.5f, 0.5f};
    SpriteBorder border;
    Image image;
    std::string file;
    int line = 0;
};

struct AnimationSource {
    std::string name;
    float fps = 10.f;
    std::vector<std::string> frames;
    std::string file;
    int line = 0;
};

struct SpriteSourceSet {
    std::vector<SpriteSource> sprites;
    std::vector<AnimationSource> animations;
};

// Reads one .spr file's text into `into`. Format (see docs/art.md):
//   sprite NAME [pivotX pivotY] [border L B R T]   then rows of palette keys ('.' is clear) up
//                                                  to a blank line
//   image NAME FILE.png [pivotX pivotY] [border L B R T]   a PNG beside the .spr file
//   animation NAME FPS [FRAME ...]   without frames: NAME_0, NAME_1, ... as far as they go
// Lines starting with ';' are notes. Frame lists are resolved by ResolveAnimations.
bool ParseSpriteSource(const std::string& text, const std::string& fileName,
                       const ArtPalette& palette, SpriteSourceSet& into, std::string& error);

// Fills in implicit frame lists and checks every frame names a sprite. One message per fault.
std::vector<std::string> ResolveAnimations(SpriteSourceSet& set);

// Reads <contentDir>/art-palette.json and every .spr under <contentDir>/sprites (in name order).
// Returns the faults found: unreadable files, malformed sources, sprites named twice, empty
// sprites, frame lists that are empty or name a missing sprite. Empty means the art is sound.
std::vector<std::string> LoadSpriteSources(const std::string& contentDir, SpriteSourceSet& out);
// The same check without keeping the result; for the content checker.
std::vector<std::string> CheckAtlasSources(const std::string& contentDir);

// Packs the sprites into square pages of `pageSize` pixels (one pixel of clear gutter around
// each) and writes the atlas index JSON that SpriteAtlas reads. Pages are named
// atlas_0.png, atlas_1.png, ...
bool PackAtlas(const SpriteSourceSet& set, int pageSize, std::vector<Image>& pages,
               std::string& json, std::string& error);

}  // namespace pk

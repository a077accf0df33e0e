#pragma once

// The art palette's colours by name (content/art-palette.json), for the review pages that draw
// pieces of their own: they take every colour from the game's one palette, as the art does.

#include <cstdint>
#include <string>

#include "engine/assets/SpriteSource.hpp"
#include "engine/log/Log.hpp"
#include "engine/math/Color.hpp"
#include "engine/storage/Storage.hpp"

namespace pk::app {

class ArtColours {
  public:
    static ArtColours Load(const std::string& contentDir) {
        ArtColours c;
        std::string error;
        const auto text = Storage::ReadFile(contentDir + "/art-palette.json");
        if (!text || !ParseArtPalette(*text, c.palette_, error))
            LogError("The art palette cannot be read: " + (text ? error : contentDir));
        return c;
    }

    // The colour named `name` ("ink", "cream", "leaf-3" ...); a name the palette lacks is
    // logged and shows as white.
    Color operator()(const std::string& name) const {
        for (const ArtPalette::Entry& e : palette_.entries)
            if (e.name == name)
                return {e.rgba[0] / 255.f, e.rgba[1] / 255.f, e.rgba[2] / 255.f, e.rgba[3] / 255.f};
        LogError("The art palette has no colour \"" + name + "\"");
        return Color::White();
    }
    // The same as bytes, for pixels drawn by hand.
    struct Rgba {
        std::uint8_t r, g, b, a;
    };
    Rgba Bytes(const std::string& name) const {
        for (const ArtPalette::Entry& e : palette_.entries)
            if (e.name == name) return {e.rgba[0], e.rgba[1], e.rgba[2], e.rgba[3]};
        LogError("The art palette has no colour \"" + name + "\"");
        return {255, 255, 255, 255};
    }

  private:
    ArtPalette palette_;
};

}  // namespace pk::app

#pragma once

#include <string>
#include <vector>

#include "engine/assets/BitmapFont.hpp"
#include "engine/assets/Sprite.hpp"
#include "engine/assets/SpriteAtlas.hpp"

namespace pk {

// The game's loaded art, reached by name from anywhere (content records name sprites).
// Load reads the fonts from <contentDir>/fonts and the atlas the build wrote to
// <generatedDir>/atlas/atlas.json. Look-ups of absent names give nullptr.
class Assets {
  public:
    // False when something failed to load; what did load stays usable. `error` lists failures.
    static bool Load(const std::string& contentDir, const std::string& generatedDir,
                     std::string* error = nullptr);
    static void Clear();

    static const pk::Sprite* Sprite(const std::string& name);
    static const std::vector<const pk::Sprite*>* Animation(const std::string& name);
    static const SpriteAnimation* AnimationInfo(const std::string& name);
    // "default", "default_2x", "default_outlined", "default_outlined_2x".
    static const BitmapFont* Font(const std::string& name = "default");
    static const SpriteAtlas& Atlas();

    // Goes up at every Load and Clear: a sprite or font handed out before may be gone since.
    static unsigned Generation();
    // Whether `font` is one of the fonts loaded now (not a copy the caller keeps).
    static bool HoldsFont(const BitmapFont* font);
};

// The rule the content checker enforces for art: every sprite a record names exists and every
// frame list it names is non-empty. Returns one message per broken name (empty when all is well).
std::vector<std::string> CheckSpriteNames(const SpriteAtlas& atlas,
                                          const std::vector<std::string>& spriteNames,
                                          const std::vector<std::string>& animationNames);

}  // namespace pk

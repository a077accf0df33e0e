#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Image.hpp"
#include "engine/assets/Sprite.hpp"

namespace pk {

// A named frame list: "avatar_walk" holds "avatar_walk_0", "avatar_walk_1", ... in order.
struct SpriteAnimation {
    std::string name;
    std::vector<const Sprite*> frames;
    float fps = 10.f;
};

// The packed sprite sheets the atlas tool writes at build time: one JSON index and its PNG
// pages. Sprites and frame lists are found by name; pointers stay valid while the atlas lives.
class SpriteAtlas {
  public:
    // Reads `jsonPath` and the pages it names (relative to the JSON's folder). On failure the
    // atlas is left empty and `error` names the file and the field.
    bool Load(const std::string& jsonPath, std::string& error);
    // The same from JSON text and pages already in memory (used by the tool and by tests).
    bool LoadFromJson(const std::string& json, std::vector<std::shared_ptr<const Image>> pages,
                      std::string& error);
    void Clear();

    const Sprite* Find(const std::string& name) const;
    const std::vector<const Sprite*>* Animation(const std::string& name) const;
    const SpriteAnimation* AnimationInfo(const std::string& name) const;

    // Names in the order the sources list them (for the gallery and the content checker).
    const std::vector<std::string>& spriteNames() const { return spriteOrder_; }
    const std::vector<std::string>& animationNames() const { return animationOrder_; }
    const std::vector<std::shared_ptr<const Image>>& pages() const { return pages_; }

  private:
    std::vector<std::shared_ptr<const Image>> pages_;
    std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, SpriteAnimation> animations_;
    std::vector<std::string> spriteOrder_, animationOrder_;
};

}  // namespace pk

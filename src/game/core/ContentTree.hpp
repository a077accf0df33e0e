#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vec.hpp"
#include "game/core/ContentRefs.hpp"

namespace pk {

struct RootTemplateData;

enum class SeedUnlockType : std::int32_t { Building = 0, Skills = 1, SeedFound = 2 };

// One score threshold of a species.
struct TreeLvl {
    std::int32_t baseScore = 0;
    SpriteList idleAnim;

    // The effective threshold (lower with "strongTrunk").
    std::int32_t Score() const;
};

// A tree species (content/records/trees.json).
struct TreeData {
    std::string id;
    std::int32_t unlockValue = 0;
    SeedUnlockType unlockType = SeedUnlockType::Building;
    SpriteRef seedIcon;
    SpriteRef bigSeedIcon;
    Vec3 offset;
    SpriteList idleAnim;
    SpriteList runAnim;
    SpriteList walkAnim;
    SpriteList plantAnim;
    SpriteList plantedAnim;
    SpriteList chopAnim;
    SpriteList mapTrees;
    SpriteList sapling;
    std::vector<TreeLvl> levels;  // at least two
    // Root templates by name (content/roots/roots.json), resolved at load.
    std::string pivotRootTemplateName;
    std::string subRootTemplateName;
    const RootTemplateData* pivotRootTemplate = nullptr;
    const RootTemplateData* subRootTemplate = nullptr;
    std::string displayName;
    std::string description;
    std::int32_t price = 0;
    Vec3 infoOffset;

    // Rules that read the player record (GM::Player()).
    bool Unlocked() const;
    std::string UnlockText() const;
    std::int32_t GetLevel(float score) const;
};

}  // namespace pk

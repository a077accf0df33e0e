#pragma once

#include <string>

#include "game/core/ContentRefs.hpp"

namespace pk {

// A skill (content/records/upgrades.json). `id` is its key in the player's skill table.
struct UpgradeData {
    SpriteRef sprite;
    std::string id;
    std::string displayName;
    std::string description;
    bool rare = false;  // owned at most once, offered only by buildings of level 1 or more
};

}  // namespace pk

#pragma once

#include <string>

#include "engine/assets/SpriteSource.hpp"

namespace pelkira_atlas {

// A review picture: every sprite blown up by `scale`, its name written under it, on a dark
// ground, in source order. Frame lists are laid out as one row each, in order.
bool WriteContactSheet(const pk::SpriteSourceSet& set, const std::string& fontPath, int scale,
                       const std::string& path, std::string& error);

}  // namespace pelkira_atlas

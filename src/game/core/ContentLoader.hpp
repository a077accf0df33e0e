#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/core/DataLibrary.hpp"

namespace pk {

struct Sprite;
class AudioClip;

// Reads every record of the content folder into `out`. A record that names something that does
// not exist, or lacks a required field, fails the load; `error` then names the file and the field
// ("records/trees.json: trees[1].pivotRootTemplate: no root template \"big\"").
bool LoadContent(const std::string& contentDir, DataLibrary& out, std::string& error);

// Fills the pointers of every sprite, clip and template reference from the loaded assets. Names
// a resolver does not know are returned (as "file: field: name"); pointers stay none for them.
struct AssetResolver {
    std::function<const Sprite*(const std::string&)> sprite;
    std::function<const std::vector<const Sprite*>*(const std::string&)> animation;
    std::function<const AudioClip*(const std::string&)> clip;
    std::function<const Template*(const std::string&)> tmpl;
};
std::vector<std::string> ResolveAssets(DataLibrary& lib, const AssetResolver& resolver);

}  // namespace pk

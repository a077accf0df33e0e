#pragma once

#include <functional>
#include <string>

#include "game/core/DataLibrary.hpp"

namespace pk::content {

// Calls the matching function for every asset reference of the catalogue, with where it is
// authored ("records/trees.json: trees[0].seedIcon"). Used to resolve the references and by the
// content checker.
struct RefVisitor {
    std::function<void(const std::string&, SpriteRef&)> sprite;
    std::function<void(const std::string&, SpriteList&)> sprites;
    std::function<void(const std::string&, ClipRef&)> clip;
    std::function<void(const std::string&, TemplateRef&)> tmpl;
};
void VisitRefs(DataLibrary& lib, const RefVisitor& v);

}  // namespace pk::content

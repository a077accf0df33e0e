#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/scene/GameObject.hpp"

namespace pk {

// Templates that are mostly layout are built by code: each owner registers its builders by name
// at start-up, and content names them (the names are declared in content/templates.json, so the
// content loader can check every reference without linking the builders).
class TemplateRegistry {
  public:
    static void Register(const std::string& name, std::function<void(GameObject&)> build);
    // The registered template, or none.
    static const Template* Find(const std::string& name);
    static const std::map<std::string, Template>& All();
    static void Clear();
};

}  // namespace pk

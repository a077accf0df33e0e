/*
 * Finds catalogue records by name, id or index and returns pointers into the library's own
 * storage, so a result must not outlive the library. Most look-ups are linear scans, while icons
 * and soil types are indexed directly and curves come from a map. Callers have to handle a null
 * result.
 */
#include "game/core/DataLibrary.hpp"

#include <algorithm>

#include "game/core/TemplateRegistry.hpp"

namespace pk {

// Can return null even when the name matches, if the reference itself yields no template.
const Template* DataLibrary::LevelTemplate(const std::string& id) const {
    for (auto& t : levelTemplates)
        if (t.name == id) return t.get();
    return nullptr;
}

const TreeData* DataLibrary::Tree(const std::string& v) const {
    for (auto& t : trees)
        if (t.id == v) return &t;
    return nullptr;
}

const UpgradeData* DataLibrary::Upgrade(const std::string& v) const {
    for (auto& u : upgrades)
        if (u.id == v) return &u;
    return nullptr;
}

// Levels of one building are separate records sharing an id, so both parts must match.
const BuildingScriptableData* DataLibrary::Building(const std::string& v, std::int32_t lvl) const {
    for (auto& b : buildings)
        if (b.id == v && b.level == lvl) return &b;
    return nullptr;
}

const Sprite* DataLibrary::ObjectiveIcon(std::int32_t type) const {
    // Negative types are rejected before the cast to unsigned; with four icons, 0 to 3 pass.
    if (type < 0 || static_cast<std::size_t>(type) >= objectiveIcons.size()) return nullptr;
    return objectiveIcons[static_cast<std::size_t>(type)].sprite;
}

const RootTemplateData* DataLibrary::RootTemplate(const std::string& name) const {
    for (auto& r : rootTemplates)
        if (r.name == name) return &r;
    return nullptr;
}

const LevelDefinition* DataLibrary::Level(const std::string& name) const {
    for (auto& l : levelDefinitions)
        if (l.name == name) return &l;
    return nullptr;
}

const SoilTypeData* DataLibrary::SoilType(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= soilTypes.size()) return nullptr;
    return &soilTypes[static_cast<std::size_t>(index)];
}

const BreakableData* DataLibrary::Breakable(const std::string& name) const {
    for (auto& b : breakableItems)
        if (b.name == name) return &b;
    return nullptr;
}

const AnimationCurve* DataLibrary::Curve(const std::string& name) const {
    // Searches named curves only; those in inlineCurves have no name to find.
    auto it = curves.find(name);
    return it == curves.end() ? nullptr : it->second.get();
}

// Tells whether content may use the name, without checking that a template is registered under it.
bool DataLibrary::HasTemplateName(const std::string& name) const {
    return std::find(templateNames.begin(), templateNames.end(), name) != templateNames.end();
}

}  // namespace pk

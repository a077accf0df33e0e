#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/ContentBreakable.hpp"
#include "game/core/ContentBuilding.hpp"
#include "game/core/ContentCollectible.hpp"
#include "game/core/ContentLevel.hpp"
#include "game/core/ContentObjective.hpp"
#include "game/core/ContentPalette.hpp"
#include "game/core/ContentRefs.hpp"
#include "game/core/ContentRoot.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/ContentUpgrade.hpp"
#include "game/core/ContentZone.hpp"

namespace pk {

struct Template;
class AnimationCurve;

// The content catalogue: every record the game reads, loaded from content/ at start-up
// (LoadContent) and read-only afterwards. Records refer to each other by pointer, so the lists are
// deques (appending keeps earlier records in place) and the catalogue is never copied.
class DataLibrary {
  public:
    DataLibrary() = default;
    DataLibrary(const DataLibrary&) = delete;
    DataLibrary& operator=(const DataLibrary&) = delete;
    DataLibrary(DataLibrary&&) = default;
    DataLibrary& operator=(DataLibrary&&) = default;

    ColorLibrary Color;
    Palette palette;  // the hub's colours
    std::deque<TreeData> trees;
    std::deque<SoilTypeData> soilTypes;
    std::deque<UpgradeData> upgrades;
    std::deque<BreakableData> breakableItems;
    std::deque<BuildingScriptableData> buildings;
    std::vector<SpriteRef> objectiveIcons;  // one per LevelObjectiveType, in value order
    std::vector<TemplateRef> levelTemplates;
    TemplateRef levelZoneTemplate;
    TemplateRef levelSliceTemplate;
    CollectibleFieldData collectibleField;
    // The level end's praise lines by tree level (entry n: comma-separated alternatives for
    // level n) and its chimes (entry n sounds on growth step n).
    std::vector<std::string> successTexts;
    std::vector<ClipRef> treeLevelSFXs;

    // Records the catalogue holds for the records above.
    std::deque<RootTemplateData> rootTemplates;
    std::deque<LevelDefinition> levelDefinitions;
    std::deque<ZoneDefinition> zones;  // map order
    std::map<std::string, std::shared_ptr<const AnimationCurve>> curves;
    std::vector<std::shared_ptr<const AnimationCurve>> inlineCurves;  // written inside records
    // Names of every template built by code that content may name (content/templates.json).
    std::vector<std::string> templateNames;

    // Look-ups: exact, case-sensitive, first match in list order; none when nothing matches.
    const Template* LevelTemplate(const std::string& id) const;
    const TreeData* Tree(const std::string& v) const;
    const UpgradeData* Upgrade(const std::string& v) const;
    const BuildingScriptableData* Building(const std::string& v, std::int32_t lvl) const;
    // objectiveIcons[type]; none for a type outside the list (a content error the checker finds).
    const Sprite* ObjectiveIcon(std::int32_t type) const;

    const RootTemplateData* RootTemplate(const std::string& name) const;
    const LevelDefinition* Level(const std::string& name) const;
    const SoilTypeData* SoilType(std::int32_t index) const;
    const BreakableData* Breakable(const std::string& name) const;
    const AnimationCurve* Curve(const std::string& name) const;
    bool HasTemplateName(const std::string& name) const;
};

}  // namespace pk

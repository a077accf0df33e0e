#pragma once

#include <string>
#include <string_view>

#include "game/level/LevelSliceData.hpp"

namespace pk {

class DataLibrary;

// A slice layout as authored (content/level/slices/<name>.json): the soil type by name, the zones
// and the placements, without the collision map, which the slice baker rasterises from them.
//
//   {"soilType": "loam",
//    "zones": [{"type": "Water", "position": [0.4, -1.2], "radius": 0.25}],
//    "prefabs": [{"id": "rock_round_m", "position": [-0.3, -2.1], "rotation": 30}]}
//
// Map values are written by name (Oil, Poison, Normal, Dirt, Metal, Water, Gold, Air, Stone).
// A placement may carry "value" (a map value) to override its obstacle's.
//
// Reads a layout, checking every reference against the catalogue (soil type, template names,
// map values). On failure says which field is wrong, prefixed with `file`.
bool ReadSliceLayout(std::string_view json, const std::string& file, const DataLibrary& library,
                     LevelSliceData& out, std::string& error);

// Builds the slice in a scene of its own from the layout (with the catalogue's templates,
// registered by RegisterLevelTemplates) and rasterises its collision map with
// GenerateCollisionMap; `out` is the complete slice data file.
bool BakeSlice(const LevelSliceData& layout, const DataLibrary& library, LevelSliceData& out,
               std::string& error);

// The map value of a name ("Stone"), or false for a name that is none.
bool MapValueByName(std::string_view name, std::int32_t& out);

}  // namespace pk

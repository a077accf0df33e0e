#pragma once

#include <vector>

#include "engine/scene/Component.hpp"

namespace pk {

struct ZoneDefinition;

// Zones and level slots of the world map. For now it holds the authored zones, in map order;
// the generation and the map spots come with the world map itself.
class ZoneManager : public Component {
  public:
    std::vector<const ZoneDefinition*> zoneScriptables;
};

}  // namespace pk

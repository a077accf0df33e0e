/*
 * Puts a ZoneManager on the host and registers it; the manager keeps addresses into library.zones,
 * so that container must outlive it unmoved.
 */
#include "game/worldmap/ZoneBuilder.hpp"

#include "engine/scene/GameObject.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/worldmap/ZoneManager.hpp"

namespace pk {

ZoneManager* BuildZoneManager(GM& gm, GameObject& host, const DataLibrary& library) {
    auto* zone = host.AddComponent<ZoneManager>();
    for (auto& z : library.zones) zone->zoneScriptables.push_back(&z);
    gm.Provide<ZoneManager>(zone);
    return zone;
}

}  // namespace pk

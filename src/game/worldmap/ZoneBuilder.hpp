#pragma once

namespace pk {

class DataLibrary;
class GameObject;
class GM;
class ZoneManager;

// Adds the zone manager to `host`, holding the catalogue's zones, and provides it to the hub.
ZoneManager* BuildZoneManager(GM& gm, GameObject& host, const DataLibrary& library);

}  // namespace pk

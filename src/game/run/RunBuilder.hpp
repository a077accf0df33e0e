#pragma once

namespace pk {

class GameObject;
class GM;
class PlayerManager;

// Adds the player manager to `host` and provides it to the hub: as the player record
// (GM::Player), as itself (GM::Find<PlayerManager>) and as the run every root belongs to
// (RootRun).
PlayerManager* BuildPlayerManager(GM& gm, GameObject& host);

}  // namespace pk

#pragma once

namespace pk {

class FollowPlayer;
class GameObject;
class GM;
class PlayerManager;

// Adds the player manager to `host` and provides it to the hub: as the player record
// (GM::Player), as itself (GM::Find<PlayerManager>) and as the run every root belongs to
// (RootRun).
PlayerManager* BuildPlayerManager(GM& gm, GameObject& host);

// Lets the camera follower read the run: during a run (ROOT with a main root) it leads the main
// root's tip in the steering direction.
void ConnectFollowerToRun(FollowPlayer& follow);

}  // namespace pk

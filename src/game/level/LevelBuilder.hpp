#pragma once

namespace pk {

class CollectibleManager;
class GameObject;
class GM;
class InsectsManager;
class LevelManager;

struct LevelManagers {
    LevelManager* level = nullptr;
    CollectibleManager* collectibles = nullptr;
    InsectsManager* insects = nullptr;
};

// Adds the level's managers to `host` and provides them to the hub, under their own types and
// under the questions they answer for roots (RootSoil, RootCollection, RootCreatures).
LevelManagers BuildLevelManagers(GM& gm, GameObject& host);

}  // namespace pk

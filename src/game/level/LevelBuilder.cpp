/*
 * Puts the three managers on one host object and registers each pointer twice, so root code can
 * ask through an interface while level code reaches the full class. Both registrations lead to the
 * same instance and its state.
 */
#include "game/level/LevelBuilder.hpp"

#include "engine/scene/GameObject.hpp"
#include "game/core/GM.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/level/InsectsManager.hpp"
#include "game/level/LevelManager.hpp"

namespace pk {

LevelManagers BuildLevelManagers(GM& gm, GameObject& host) {
    LevelManagers m;
    m.level = host.AddComponent<LevelManager>();
    gm.Provide<LevelManager>(m.level);
    gm.Provide<RootSoil>(m.level);
    m.collectibles = host.AddComponent<CollectibleManager>();
    gm.Provide<CollectibleManager>(m.collectibles);
    gm.Provide<RootCollection>(m.collectibles);
    m.insects = host.AddComponent<InsectsManager>();
    gm.Provide<InsectsManager>(m.insects);
    gm.Provide<RootCreatures>(m.insects);
    return m;
}

}  // namespace pk

/*
 * Adds a save manager to the hub and stores it in `gm.save`.
 */
#include "engine/scene/GameObject.hpp"
#include "game/core/GM.hpp"
#include "game/save/SaveManager.hpp"

namespace pk {

void AttachSaveManager(GM& gm, GameObject& hub) {
    gm.save = hub.AddComponent<SaveManager>();
}

}  // namespace pk

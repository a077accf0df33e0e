/*
 * Passes the current level between the save manager and the level manager without keeping a copy;
 * with no level manager, reads give 0 and writes are dropped.
 */
#include "game/run/LevelSaveConnection.hpp"

#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/save/SaveManager.hpp"

namespace pk {

std::int32_t LevelSaveConnection::currentLevel() const {
    const LevelManager* level = GM::Find<LevelManager>();
    return level ? level->currentLevel : 0;
}

void LevelSaveConnection::SetCurrentLevel(std::int32_t value) {
    if (LevelManager* level = GM::Find<LevelManager>()) level->currentLevel = value;
}

void LevelSaveConnection::Start() {
    if (SaveManager* save = GM::Save()) save->Connect(static_cast<LevelSaveLink*>(this));
}

}  // namespace pk

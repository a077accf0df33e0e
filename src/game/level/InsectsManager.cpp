/*
 * Destroys the worm's whole object and leaves the lists untouched.
 */
#include "game/level/InsectsManager.hpp"

#include "game/root/RootController.hpp"

namespace pk {

void InsectsManager::DeleteWorm(RootController& worm) {
    Destroy(worm.gameObject());
}

}  // namespace pk

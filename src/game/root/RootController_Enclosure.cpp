// Collecting what a root encloses by closing a loop. The growth already runs the test for roots
// that collect this way; until the collectible field exists there is nothing to enclose, and the
// test finds no loop.
#include "game/root/RootController.hpp"

namespace pk {

void RootController::CheckIfCircleHasBeenCompleted() {}

}  // namespace pk

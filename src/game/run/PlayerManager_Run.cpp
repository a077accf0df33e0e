// The life of a run: who steers, the end of growth.
#include "engine/log/StateDump.hpp"
#include "game/root/PlayerController.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {

void PlayerManager::SetControl(PlayerControlState state) {
    currentState = state;
    if (controller) controller->SetActive(state == PlayerControlState::ROOT);
    // While a root is steered the run is the screen on top.
    if (state == PlayerControlState::ROOT)
        StateDump::ScreenShown(this, "Run");
    else
        StateDump::ScreenHidden(this);
}

void PlayerManager::StopGrowth() {
    StartRoutine(treeRoutine, TreeRoutine());
}

Routine PlayerManager::TreeRoutine() {
    co_await Seconds(0.3f);
    SetControl(PlayerControlState::NONE);
}

void PlayerManager::OnDestroy() {
    StateDump::ScreenHidden(this);
}

}  // namespace pk

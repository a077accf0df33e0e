/*
 * Passes showing and hiding on to the current input object, and each frame redraws the steering
 * line from the main root's tip.
 */
#include "game/root/PlayerController.hpp"

#include "engine/render/LineRenderer.hpp"
#include "game/core/GM.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootServices.hpp"

namespace pk {

void PlayerController::SetActive(bool v) {
    if (currentController) currentController->SetActive(v);
}

void PlayerController::LateUpdate() {
    if (!controlLine) return;
    controlLine->useWorldSpace = true;
    controlLine->SetPositionCount(2);
    RootController* root = RootServices::MainRoot();
    if (root && Holding) {
        controlLine->SetPosition(0, root->tipPosition);
        controlLine->SetPosition(1, root->tipPosition + Vec3(direction * 0.3f));
    } else {
        // Both points at the origin: the line vanishes.
        controlLine->SetPosition(0, Vec3{});
        controlLine->SetPosition(1, Vec3{});
    }
}

}  // namespace pk

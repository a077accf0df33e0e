/*
 * Each click first does its work on the level manager or the player, if one is found, then passes
 * the event to QuorInteractable, whose own click handling therefore runs in either case.
 */
#include "game/run/LevelEndButtons.hpp"

#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {

void LevelEndNextButton::OnPointerClick(const PointerEventData& e) {
    if (LevelManager* level = GM::Find<LevelManager>()) level->ValidateLevel();
    QuorInteractable::OnPointerClick(e);
}

void LevelEndRestartButton::OnPointerClick(const PointerEventData& e) {
    if (PlayerManager* player = GM::Find<PlayerManager>()) player->NewSeedling();
    QuorInteractable::OnPointerClick(e);
}

void PlantButton::OnPointerClick(const PointerEventData& e) {
    if (PlayerManager* player = GM::Find<PlayerManager>()) player->NewSeed();
    QuorInteractable::OnPointerClick(e);
}

}  // namespace pk

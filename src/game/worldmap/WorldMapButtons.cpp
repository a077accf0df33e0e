/*
 * Passes clicks on to the map or the town, looked up through GM at each click, and then to the
 * base class. If no target is found, only the base handling runs.
 */
#include "game/worldmap/WorldMapButtons.hpp"

#include "game/core/GM.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/worldmap/MapSeams.hpp"
#include "game/worldmap/ZoneUI.hpp"

namespace pk {

void LevelSelectButton::OnPointerClick(const PointerEventData& e) {
    if (ZoneUI* map = GM::Find<ZoneUI>()) map->StartLevel();
    QuorInteractable::OnPointerClick(e);
}

void WorldMapButton::OnPointerClick(const PointerEventData& e) {
    // A provided town handles the whole change itself. Otherwise the map is opened here, through
    // the player's transition when there is a player and directly when not.
    if (auto* town = GM::Find<TownScreen>()) {
        town->GoToWorldMap();
    } else if (ZoneUI* map = GM::Find<ZoneUI>()) {
        Ref<ZoneUI> m(map);
        auto open = [m] {
            if (m) m->Init(false);
        };
        if (auto* player = GM::Find<PlayerManager>())
            player->Transition(open, nullptr, 0.f);
        else
            open();
    }
    QuorInteractable::OnPointerClick(e);
}

void NewWorldButton::OnPointerClick(const PointerEventData& e) {
    if (ZoneUI* map = GM::Find<ZoneUI>()) map->AcceptNewWorld();
    QuorInteractable::OnPointerClick(e);
}

}  // namespace pk

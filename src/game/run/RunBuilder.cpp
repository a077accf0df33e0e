/*
 * Registers the player component in the hub and gives the camera follower a callback that looks it
 * up there at each call, holding no pointer of its own.
 */
#include "game/run/RunBuilder.hpp"

#include "engine/scene/GameObject.hpp"
#include "game/core/FollowPlayer.hpp"
#include "game/core/GM.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {

PlayerManager* BuildPlayerManager(GM& gm, GameObject& host) {
    auto* player = host.AddComponent<PlayerManager>();
    gm.player = player;
    gm.Provide<PlayerManager>(player);
    gm.Provide<RootRun>(player);
    return player;
}

void ConnectFollowerToRun(FollowPlayer& follow) {
    follow.readRun = [](FollowPlayer::Input& in) {
        PlayerManager* p = GM::Find<PlayerManager>();
        // Leaving early keeps `in` as the caller filled it; rootState is only ever set here, never
        // cleared.
        if (!p || p->currentState != PlayerControlState::ROOT || !p->currentRoot) return;
        in.rootState = true;
        in.tip = p->currentRoot->tipPosition;
        // Without a controller the lead direction is zero.
        in.direction = p->controller ? p->controller->direction : Vec2{};
        in.rootOffsetY = p->rootOffset.y;
    };
}

}  // namespace pk

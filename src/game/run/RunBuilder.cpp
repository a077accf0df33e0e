#include "game/run/RunBuilder.hpp"

#include "engine/scene/GameObject.hpp"
#include "game/core/GM.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {

PlayerManager* BuildPlayerManager(GM& gm, GameObject& host) {
    auto* player = host.AddComponent<PlayerManager>();
    gm.player = player;
    gm.Provide<PlayerManager>(player);
    gm.Provide<RootRun>(player);
    return player;
}

}  // namespace pk

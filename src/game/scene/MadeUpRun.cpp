#include "game/scene/MadeUpRun.hpp"

#include "engine/scene/Scene.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {

PlayerManager* StageMadeUpRun(Scene& scene) {
    PlayerManager* player = GM::Find<PlayerManager>();
    const DataLibrary* lib = GM::Library();
    if (!player || !lib || lib->trees.empty()) return nullptr;
    player->currentTree = &lib->trees.front();
    auto* root =
        scene.CreateObject("MainRoot", player->gameObject())->AddComponent<RootController>();
    root->length = 80.f;
    root->health = 1.f;
    player->currentRoot = root;
    player->coins = 321;
    player->comboMultiplier = 3.5f;
    player->currentMaxDepth = -14.2f;
    player->wormsCollected = 19;
    player->fossilesCollected = 2;
    player->drillMoneyCounter = 6.7f;
    player->money = 250;
    for (const char* s : {"prospection", "honey", "starMoney", "drillMoney", "fossileMoney",
                          "fungusMoney", "wormMoney"})
        player->AddUpgrade(s);
    return player;
}

}  // namespace pk

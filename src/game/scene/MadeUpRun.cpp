/*
 * Fills the scene's player with fixed run values, then opens a single run screen over them, with
 * no level generated here. `StageMadeUpRun` goes first: it returns the player that `ShowRunScreen`
 * takes, and it sets the `currentTree` without which "levelend" refuses to open. Managers and
 * screens are looked up through `GM`, so the game scene has to be built beforehand.
 */
#include "game/scene/MadeUpRun.hpp"

#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/root/RootController.hpp"
#include "game/run/GameplayUI.hpp"
#include "game/run/LevelEnd.hpp"
#include "game/run/LevelStart.hpp"
#include "game/run/ObjectiveUI.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/Tree.hpp"
#include "game/ui/SpriteAnimator.hpp"

namespace pk {

PlayerManager* StageMadeUpRun(Scene& scene) {
    PlayerManager* player = GM::Find<PlayerManager>();
    const DataLibrary* lib = GM::Library();
    // Checked before anything is changed, so a null return leaves the scene and the player as they
    // were.
    if (!player || !lib || lib->trees.empty()) return nullptr;
    player->currentTree = &lib->trees.front();
    // The root is created bare, without `InitMain`, and its state is written by hand below. Each
    // call adds another "MainRoot" under the player, so stage a scene once.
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

bool ShowRunScreen(Scene& scene, PlayerManager& player, std::string_view which) {
    if (which == "levelstart") {
        LevelStart* ls = GM::Find<LevelStart>();
        if (!ls) return false;
        // The run switches the veil on at each seedling.
        if (ls->fog) ls->fog->SetEnabled(true);
        ls->Show();
        return true;
    }
    if (which == "hud") {
        GameplayUI* hud = GM::Find<GameplayUI>();
        if (!hud) return false;
        hud->Init();
        return true;
    }
    if (which == "levelend") {
        LevelEnd* le = GM::Find<LevelEnd>();
        // Both checks come before the sapling object is created, so a refusal leaves no stray
        // "Tree" under the player.
        if (!le || !player.currentTree) return false;
        GameObject* t = scene.CreateObject("Tree", player.gameObject());
        t->transform().localPosition = {0.f, 0.2f, 0.f};
        t->AddComponent<SpriteRenderer>()->sortingOrder = 121;
        auto* anim = t->AddComponent<SpriteAnimator>();
        auto* tree = t->AddComponent<Tree>();
        tree->rend = anim;
        tree->data = player.currentTree;
        anim->SetAnimation(player.currentTree->sapling.frames);
        le->Init(tree);
        return true;
    }
    if (which == "payout") {
        ObjectiveUI* ou = GM::Find<ObjectiveUI>();
        if (!ou) return false;
        // Here the screen's object is switched on explicitly before `Init`; the other branches
        // rely on the screen's own call.
        ou->gameObject()->SetActive(true);
        ou->Init({});
        return true;
    }
    return false;
}

}  // namespace pk

#include "game/scene/GameStart.hpp"

#include <string>
#include <vector>

#include "engine/log/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/root/SteeringInputBuilder.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scene/GameUI.hpp"
#include "game/worldmap/WorldMapScreen.hpp"
#include "game/worldmap/ZoneManager.hpp"
#include "game/worldmap/ZoneUI.hpp"

namespace pk {

void GameStart::NewGame() {
    PlayerManager* player = GM::Find<PlayerManager>();
    const DataLibrary* lib = GM::Library();
    if (player) {
        player->inTutorial = true;
        if (player->trees.empty() && lib && !lib->trees.empty()) {
            player->trees.push_back(lib->trees.front().id);
            player->currentTree = &lib->trees.front();
        }
    }
    ZoneUI* map = GM::Find<ZoneUI>();
    if (map) map->FirstInit();
    // Written at once, with the new world in it, so that quitting now continues this game.
    if (SaveManager* save = GM::Save()) save->Save();
    if (map) map->Init(false);
}

void GameStart::Update() {
    SetEnabled(false);
    SaveManager* save = GM::Save();
    ZoneUI* map = GM::Find<ZoneUI>();
    ZoneManager* zone = GM::Find<ZoneManager>();
    if (save && save->HasSaveFile()) {
        std::string why;
        if (save->Load(&why)) {
            if (zone && !zone->MatchesContent(&why)) {
                outcome_ = "offered";
                if (map) map->OfferNewWorld(why);
                return;
            }
            outcome_ = "continued";
            if (map) map->Init(false);
            return;
        }
        LogWarning("The save could not be continued (" + why + "); a new game starts over it");
        outcome_ = "replaced";
        NewGame();
        return;
    }
    outcome_ = "new";
    NewGame();
}

namespace {

// Stands in for the town's save link: the purchase counts read from the save are kept as they
// were and written back with every save, so that no save of this game loses them.
class TownSaveStandIn : public Component, public TownSaveLink {
  public:
    std::vector<std::int32_t> purchasesMade() const override { return purchases_; }
    void SetPurchasesMade(std::vector<std::int32_t> p) override { purchases_ = std::move(p); }
    void LoadTown() override {}

  private:
    std::vector<std::int32_t> purchases_;
};

}  // namespace

GM* BuildGame(const GameSceneContext& ctx) {
    GM* gm = BuildGameScene(ctx);
    if (!gm) return nullptr;
    GameUI* ui = GM::Find<GameUI>();
    ZoneManager* zone = GM::Find<ZoneManager>();
    if (ui && ui->root && zone) BuildWorldMap(*gm, *ui->root, *zone);
    // The run's steering input rides with the screen; the level is the one the map chose (the
    // spawner's record is the current slot).
    PlayerManager* player = GM::Find<PlayerManager>();
    if (player && ui && ui->root) {
        SteeringInputOptions steering;
        steering.controlLineColor = gm->white.WithAlpha(0.6f);
        player->controller = BuildSteeringInput(ctx.scene, ui->root, steering).controller;
        Ref<LevelManager> level(GM::Find<LevelManager>());
        player->hooks.generateLevel = [level] {
            if (level && level->spawner) level->spawner->Generate();
        };
    }
    if (gm->save) gm->save->Connect(gm->gameObject()->AddComponent<TownSaveStandIn>());
    gm->gameObject()->AddComponent<GameStart>();
    return gm;
}

}  // namespace pk

// What the state dump of a scripted run says about the player and the run.
#include "game/run/RunState.hpp"

#include "engine/log/StateDump.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/ScoreRules.hpp"
#include "game/run/Tree.hpp"

namespace pk {

namespace {

JsonValue Strings(const std::vector<std::string>& list) {
    JsonValue a = JsonValue::MakeArray();
    for (const std::string& s : list) a.Push(s);
    return a;
}

JsonValue Table(const LevelTable& table) {
    JsonValue o = JsonValue::MakeObject();
    for (const auto& [key, level] : table.entries()) o.Set(key, level);
    return o;
}

// Every field the save file keeps or the in-run display shows, under its own name.
JsonValue PlayerSection() {
    const PlayerRecord* p = GM::Player();
    if (!p) return {};
    JsonValue o = JsonValue::MakeObject();
    o.Set("currentState", p->currentState == PlayerControlState::ROOT ? "ROOT" : "NONE");
    o.Set("currentTree", p->currentTree ? JsonValue(p->currentTree->id) : JsonValue());
    o.Set("money", p->money);
    o.Set("stars", p->stars);
    o.Set("coins", p->coins);
    o.Set("comboMultiplier", p->comboMultiplier);
    o.Set("currentMaxDepth", p->currentMaxDepth);
    o.Set("drillMoneyCounter", p->drillMoneyCounter);
    o.Set("fossilesCollected", p->fossilesCollected);
    o.Set("wormsCollected", p->wormsCollected);
    o.Set("waterCollected", p->waterCollected);
    o.Set("fungusCollected", p->fungusCollected);
    o.Set("mineralCollected", p->mineralCollected);
    o.Set("allTimeMaxDepth", p->allTimeMaxDepth);
    o.Set("allTimeMaxScore", p->allTimeMaxScore);
    o.Set("allTimeScore", p->allTimeScore);
    o.Set("seedStarCount", p->seedStarCount);
    o.Set("inTutorial", p->inTutorial);
    o.Set("trees", Strings(p->trees));
    o.Set("museumItems", Strings(p->museumItems));
    o.Set("upgrades", Table(p->upgrades));
    o.Set("buildings", Table(p->buildings));
    return o;
}

bool Living(const RootController* r) {
    return r && !r->dead && r->enabled() && !r->gameObject()->destroyRequested();
}

// The living roots of the run by kind: the main root and everything sprouted under it.
JsonValue Roots(const RootController* main) {
    int counts[4] = {0, 0, 0, 0};  // main, sub, alternative, radicelle
    if (main)
        for (const RootController* r :
             main->gameObject()->GetComponentsInChildren<RootController>(true)) {
            if (!Living(r) || r->isAnimal) continue;
            if (r->isPivot)
                ++counts[0];
            else if (r->isRadicelle)
                ++counts[3];
            else if (r->isAI)
                ++counts[1];
            else
                ++counts[2];
        }
    JsonValue o = JsonValue::MakeObject();
    o.Set("main", counts[0]);
    o.Set("sub", counts[1]);
    o.Set("alternative", counts[2]);
    o.Set("radicelle", counts[3]);
    return o;
}

JsonValue RunSection() {
    const PlayerManager* p = GM::Find<PlayerManager>();
    if (!p) return {};
    const RootController* main = p->currentRoot.get();
    JsonValue o = JsonValue::MakeObject();
    o.Set("score", ScoreRules::Score());
    o.Set("lengthTotal", main ? JsonValue(main->lengthTotal()) : JsonValue());
    o.Set("health", main ? JsonValue(main->health) : JsonValue());
    o.Set("roots", Roots(main));
    const Tree* tree = p->treeObject.get();
    o.Set("treeLevel", tree ? JsonValue(tree->level) : JsonValue());
    return o;
}

// The level slot being played and the slices built (those still standing). A section the level
// registers under the same key takes the place of this one.
JsonValue LevelSection() {
    const LevelManager* level = GM::Find<LevelManager>();
    JsonValue o = JsonValue::MakeObject();
    o.Set("currentLevel", level ? JsonValue(level->currentLevel) : JsonValue());
    int slices = 0;
    if (level)
        for (const auto& slice : level->levelSlices)
            if (slice && !slice->gameObject()->destroyRequested()) ++slices;
    o.Set("slices", slices);
    return o;
}

}  // namespace

void RegisterRunStateSections() {
    // Registered once, for the life of the program.
    static StateSection player{"player", PlayerSection};
    static StateSection level{"level", LevelSection, true};
    static StateSection run{"run", RunSection};
}

}  // namespace pk

/*
 * Walks the whole catalogue in a fixed order and hands each sprite, sprite list, clip and template
 * reference to the caller's visitor, together with a label saying where it was authored. The
 * references are passed as mutable, so one walk can fill in their pointers and another can merely
 * inspect them. Small wrappers stand between the walk and the visitor, and At builds the labels
 * for fields of listed records. A reference added to a record needs its own call here, or neither
 * use will see it.
 */
#include "game/core/ContentVisit.hpp"

namespace pk::content {

namespace {
// Builds the label of one field in a listed record: "records/upgrades.json", "upgrades", 2 and
// "sprite" give "records/upgrades.json: upgrades[2].sprite".
std::string At(const char* file, const char* list, std::size_t i, const char* field) {
    return std::string(file) + ": " + list + "[" + std::to_string(i) + "]." + field;
}
}  // namespace

void VisitRefs(DataLibrary& lib, const RefVisitor& v) {
    // Each wrapper tests its function first, as calling an empty std::function throws. A visitor
    // may therefore set just the kinds it cares about.
    auto sprite = [&](const std::string& w, SpriteRef& s) {
        if (v.sprite) v.sprite(w, s);
    };
    auto sprites = [&](const std::string& w, SpriteList& s) {
        if (v.sprites) v.sprites(w, s);
    };
    auto clip = [&](const std::string& w, ClipRef& c) {
        if (v.clip) v.clip(w, c);
    };
    auto tmpl = [&](const std::string& w, TemplateRef& t) {
        if (v.tmpl) v.tmpl(w, t);
    };

    // These lists hold bare references instead of records, so the label ends at the index and At,
    // which appends a field name, does not fit.
    for (std::size_t i = 0; i < lib.objectiveIcons.size(); ++i)
        sprite("library.json: objectiveIcons[" + std::to_string(i) + "]", lib.objectiveIcons[i]);
    for (std::size_t i = 0; i < lib.levelTemplates.size(); ++i)
        tmpl("library.json: levelTemplates[" + std::to_string(i) + "]", lib.levelTemplates[i]);
    tmpl("library.json: levelZoneTemplate", lib.levelZoneTemplate);
    tmpl("library.json: levelSliceTemplate", lib.levelSliceTemplate);
    for (std::size_t i = 0; i < lib.treeLevelSFXs.size(); ++i)
        clip("library.json: treeLevelSFXs[" + std::to_string(i) + "]", lib.treeLevelSFXs[i]);

    const char* roots = "roots/roots.json";
    // The width curve and the names of other root templates are not reported, since RefVisitor has
    // no function for those kinds.
    for (std::size_t i = 0; i < lib.rootTemplates.size(); ++i) {
        auto& r = lib.rootTemplates[i];
        clip(At(roots, "roots", i, "digSound"), r.digSound);
        clip(At(roots, "roots", i, "caveExitSound"), r.caveExitSound);
        clip(At(roots, "roots", i, "caveEnterSound"), r.caveEnterSound);
        tmpl(At(roots, "roots", i, "digFx"), r.digFx);
        tmpl(At(roots, "roots", i, "soilEntryFX"), r.soilEntryFX);
    }
    const char* ups = "records/upgrades.json";
    for (std::size_t i = 0; i < lib.upgrades.size(); ++i)
        sprite(At(ups, "upgrades", i, "sprite"), lib.upgrades[i].sprite);
    const char* trees = "records/trees.json";
    for (std::size_t i = 0; i < lib.trees.size(); ++i) {
        auto& t = lib.trees[i];
        sprite(At(trees, "trees", i, "seedIcon"), t.seedIcon);
        sprite(At(trees, "trees", i, "bigSeedIcon"), t.bigSeedIcon);
        // Pairs each authored name with the address of its list, so the visitor changes the record
        // itself and not a copy. A new animation of a species needs an entry here.
        const std::pair<const char*, SpriteList*> lists[] = {
            {"idleAnim", &t.idleAnim},   {"runAnim", &t.runAnim},         {"walkAnim", &t.walkAnim},
            {"plantAnim", &t.plantAnim}, {"plantedAnim", &t.plantedAnim}, {"chopAnim", &t.chopAnim},
            {"mapTrees", &t.mapTrees},   {"sapling", &t.sapling}};
        for (auto& [name, list] : lists) sprites(At(trees, "trees", i, name), *list);
        // Levels nest inside a species, so a second index is added by hand, as in
        // "records/trees.json: trees[1].levels[0].idleAnim".
        for (std::size_t j = 0; j < t.levels.size(); ++j)
            sprites(At(trees, "trees", i, "levels") + "[" + std::to_string(j) + "].idleAnim",
                    t.levels[j].idleAnim);
    }
    const char* blds = "records/buildings.json";
    for (std::size_t i = 0; i < lib.buildings.size(); ++i) {
        auto& b = lib.buildings[i];
        // A building has several sprites, and the inner index tells which one is meant, as in
        // "buildings[0].sprites[2]".
        for (std::size_t j = 0; j < b.sprites.size(); ++j)
            sprite(At(blds, "buildings", i, "sprites") + "[" + std::to_string(j) + "]",
                   b.sprites[j]);
        sprites(At(blds, "buildings", i, "villagerIdle"), b.villagerIdle);
        sprites(At(blds, "buildings", i, "villagerWalk"), b.villagerWalk);
    }
    const char* soils = "records/soilTypes.json";
    for (std::size_t i = 0; i < lib.soilTypes.size(); ++i) {
        sprite(At(soils, "soilTypes", i, "border"), lib.soilTypes[i].border);
        sprite(At(soils, "soilTypes", i, "bkg"), lib.soilTypes[i].bkg);
    }
    const char* brk = "records/breakables.json";
    for (std::size_t i = 0; i < lib.breakableItems.size(); ++i) {
        sprite(At(brk, "breakableItems", i, "sprite"), lib.breakableItems[i].sprite);
        tmpl(At(brk, "breakableItems", i, "rewardTemplate"), lib.breakableItems[i].rewardTemplate);
    }
    // The collectible field is a single record, not a list, so its labels share this fixed prefix
    // and carry no record index.
    const std::string field = "records/collectibles.json: collectibleField.";
    CollectibleFieldData& f = lib.collectibleField;
    const std::pair<const char*, SpriteList*> looks[] = {{"low", &f.low},
                                                         {"mid", &f.mid},
                                                         {"high", &f.high},
                                                         {"full", &f.full},
                                                         {"minerals", &f.minerals}};
    for (auto& look : looks) sprites(field + look.first, *look.second);
    // The three sets have the same four fill looks, so one body serves them all. Each kind string
    // ends in a dot, giving labels such as "collectibleField.oilSheen.low". The pairs themselves
    // are const here, but the pointers in them still lead to the mutable sets.
    for (auto& [kind, set] :
         {std::pair{"poisonDroplets.", &f.poisonDroplets},
          std::pair{"oilDroplets.", &f.oilDroplets}, std::pair{"oilSheen.", &f.oilSheen}}) {
        sprites(field + kind + "low", set->low);
        sprites(field + kind + "mid", set->mid);
        sprites(field + kind + "high", set->high);
        sprites(field + kind + "full", set->full);
    }
    sprite(field + "mycelium", f.mycelium);
    sprite(field + "saphire", f.saphire);
    for (std::size_t i = 0; i < f.drinkSounds.size(); ++i)
        clip(field + "drinkSounds[" + std::to_string(i) + "]", f.drinkSounds[i]);
    for (std::size_t i = 0; i < f.mineralSounds.size(); ++i)
        clip(field + "mineralSounds[" + std::to_string(i) + "]", f.mineralSounds[i]);
}

}  // namespace pk::content

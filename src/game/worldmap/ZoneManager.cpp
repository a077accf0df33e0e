/*
 * Draws a world of level slots from the authored zones and hands it out to the map's spots.
 * GenerateZone walks the zones in order, picks each one's hard positions, fills the slots through
 * GenerateLevelData and ends with Display. The result lives in zoneData, which the save can also
 * read and replace, and slot i belongs to spot i. MatchesContent checks a world against the
 * content, and RegenerateKeepingTrees rebuilds it. Runs past the last slot use freeLevel, which
 * DrawFreeLevel must fill before PlayedLevel can return it.
 */
#include "game/worldmap/ZoneManager.hpp"

#include <algorithm>
#include <set>

#include "engine/log/Log.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/ContentLevel.hpp"
#include "game/core/ContentZone.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelRecipe.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/save/SaveManager.hpp"
#include "game/worldmap/LevelSelectSpot.hpp"

namespace pk {

void ZoneManager::Start() {
    if (SaveManager* save = GM::Save()) save->Connect(this);
}

std::vector<std::string> ZoneManager::AvailableSlices() const {
    return sliceFiles ? sliceFiles() : LevelSpawner::SliceNames();
}

// With potentialHardCount 5 and hardCount 2 the candidates are 0 to 3; three are drawn out at
// random and one stays hard. Erasing keeps the rest ascending. The numbers count from the zone's
// own first slot, not from the start of the path.
std::vector<std::int32_t> ZoneManager::HardPositions(const ZoneDefinition& zone) {
    std::vector<std::int32_t> candidates;
    for (std::int32_t i = 0; i < zone.potentialHardCount - 1; ++i) candidates.push_back(i);
    for (std::int32_t k = 0; k < zone.potentialHardCount - zone.hardCount && !candidates.empty();
         ++k)
        candidates.erase(candidates.begin() +
                         Random::Range(0, static_cast<int>(candidates.size())));
    return candidates;
}

bool ZoneManager::GenerateLevelData(const std::vector<const LevelDefinition*>& levels,
                                    LevelData& levelSlotData, std::int32_t diff,
                                    std::string* error) {
    // Old contents are cleared first, so a return before the recipe is expanded leaves no slices
    // or tree id behind. Completion is not touched here.
    levelSlotData.difficulty = diff;
    levelSlotData.treeId.clear();
    levelSlotData.slices.clear();
    if (levels.empty()) {
        if (error) *error = "a zone has no level recipe for one of its slots";
        return false;
    }
    const LevelDefinition* recipe =
        levels[static_cast<std::size_t>(Random::Range(0, static_cast<int>(levels.size())))];
    std::string why;
    if (!recipe || !ExpandLevelRecipe(*recipe, AvailableSlices(), levelSlotData.slices, why)) {
        if (error) *error = recipe ? why : "a zone names a level recipe that does not exist";
        return false;
    }
    return true;
}

void ZoneManager::GenerateZone() {
    zoneData = ZoneData{};
    for (const ZoneDefinition* z : zoneScriptables) {
        if (!z) continue;
        const std::vector<std::int32_t> hard = HardPositions(*z);
        for (std::int32_t i = 0; i < z->levelCount; ++i) {
            LevelData slot;
            const bool isHard = std::find(hard.begin(), hard.end(), i) != hard.end();
            // A copy of the recipe list, as each slot draws from its own.
            std::vector<const LevelDefinition*> levels = isHard ? z->hardLevels : z->easyLevels;
            std::string why;
            // A slot that fails is logged but still added. Dropping it would shift every later
            // slot to another spot and make the total differ from the one MatchesContent expects.
            if (!GenerateLevelData(levels, slot, z->baseDifficulty, &why))
                LogError("World map, zone \"" + z->name + "\" slot " + std::to_string(i) + ": " +
                         why);
            zoneData->levelSlotDatas.push_back(std::move(slot));
        }
    }
    if (!zoneData->levelSlotDatas.empty()) zoneData->levelSlotDatas.front().unlocked = true;
    Display(false);
}

void ZoneManager::Display(bool grow) {
    // Lower spots draw their trees over higher ones: highest first, ties in list order.
    std::vector<LevelSelectSpot*> byHeight;
    for (auto& s : levelSelectSpots)
        if (s) byHeight.push_back(s.get());
    std::stable_sort(byHeight.begin(), byHeight.end(), [](LevelSelectSpot* a, LevelSelectSpot* b) {
        return a->transform().position().y > b->transform().position().y;
    });
    for (std::size_t i = 0; i < byHeight.size(); ++i) {
        const int order = kFirstTreeOrder + static_cast<int>(i);
        if (byHeight[i]->treeRend) byHeight[i]->treeRend->sortingOrder = order;
        // The shadow lies just under its own tree.
        if (byHeight[i]->shadowRend) byHeight[i]->shadowRend->sortingOrder = order;
    }

    const LevelManager* level = GM::Find<LevelManager>();
    // currentLevel must already have moved on when a grown tree is shown: at 3, slot 2 is the one
    // just finished. At 0, or with no level manager, this is -1 and matches no spot.
    const std::int32_t justFinished = level ? level->currentLevel - 1 : -1;
    const std::int32_t slots = SlotCount();
    for (std::size_t i = 0; i < levelSelectSpots.size(); ++i) {
        LevelSelectSpot* spot = levelSelectSpots[i].get();
        if (!spot) continue;
        const auto index = static_cast<std::int32_t>(i);
        // The spot gets the address of an element of zoneData, which goes stale once the world is
        // replaced, so Display has to run again after that.
        if (index < slots)
            spot->Display(&zoneData->levelSlotDatas[i], grow && index == justFinished);
        else
            spot->Hide();
    }
}

std::int32_t ZoneManager::TreeCount() const {
    std::int32_t n = 0;
    for (auto& s : levelSelectSpots)
        if (s && s->slotData && s->slotData->Completion > 0) ++n;
    return n;
}

std::int32_t ZoneManager::PrestineTreeCount() const {
    std::int32_t n = 0;
    for (auto& s : levelSelectSpots)
        if (s && s->slotData && s->slotData->Completion == kPrestineCompletion) ++n;
    return n;
}

std::int32_t ZoneManager::SlotCount() const {
    return zoneData ? static_cast<std::int32_t>(zoneData->levelSlotDatas.size()) : 0;
}

LevelData* ZoneManager::LevelSlot(std::int32_t index) {
    if (index < 0 || index >= SlotCount()) return nullptr;
    return &zoneData->levelSlotDatas[static_cast<std::size_t>(index)];
}

// With 12 slots, levels 0 to 11 come from zoneData, and 12 onwards all share the one freeLevel. A
// negative level gives null.
const LevelData* ZoneManager::PlayedLevel(std::int32_t currentLevel) const {
    if (currentLevel >= 0 && currentLevel < SlotCount())
        return &zoneData->levelSlotDatas[static_cast<std::size_t>(currentLevel)];
    if (currentLevel >= SlotCount() && freeLevel) return &*freeLevel;
    return nullptr;
}

void ZoneManager::DrawFreeLevel() {
    const ZoneDefinition* last = nullptr;
    for (const ZoneDefinition* z : zoneScriptables)
        if (z) last = z;
    if (!last) return;
    LevelData level;
    std::string why;
    const auto& recipes = last->hardLevels.empty() ? last->easyLevels : last->hardLevels;
    if (!GenerateLevelData(recipes, level, last->baseDifficulty, &why))
        LogError("World map, a level past the last spot: " + why);
    // Stored even after a failed draw, which leaves a level without slices. With no zone at all,
    // the return above keeps the previous freeLevel.
    freeLevel = std::move(level);
}

bool ZoneManager::MatchesContent(std::string* why) const {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (!zoneData) return fail("there is no world map");
    std::int32_t expected = 0;
    for (const ZoneDefinition* z : zoneScriptables)
        if (z) expected += std::max(z->levelCount, 0);
    // This check also guards the indexing below: the loop advances `slot` once per authored level
    // and so stays inside levelSlotDatas.
    if (SlotCount() != expected)
        return fail("the world map has " + std::to_string(SlotCount()) +
                    " levels where the game has " + std::to_string(expected));

    const std::vector<std::string> names = AvailableSlices();
    const std::set<std::string> files(names.begin(), names.end());
    std::size_t slot = 0;
    for (const ZoneDefinition* z : zoneScriptables) {
        if (!z) continue;
        // The file-name prefixes of the zone's own recipes.
        std::set<std::string> prefixes;
        // The underscore keeps similar ids apart: zoneId "z1" gives "z1_", which "z1_a" starts
        // with and "z10_a" does not.
        for (auto* list : {&z->easyLevels, &z->hardLevels})
            for (const LevelDefinition* r : *list)
                if (r) prefixes.insert(r->zoneId + "_");
        for (std::int32_t i = 0; i < z->levelCount; ++i, ++slot) {
            const LevelData& d = zoneData->levelSlotDatas[slot];
            const std::string where = "level " + std::to_string(slot + 1);
            if (d.slices.empty()) return fail(where + " has no soil slices");
            for (const std::string& s : d.slices) {
                if (!files.count(s))
                    return fail(where + " names the slice \"" + s +
                                "\", which the game no longer has");
                const bool own = std::any_of(prefixes.begin(), prefixes.end(),
                                             [&](auto& p) { return s.rfind(p, 0) == 0; });
                if (!own)
                    return fail(where + " is made of slices of another zone than \"" + z->name +
                                "\"");
            }
        }
    }
    return true;
}

// The old world is set aside first because GenerateZone overwrites zoneData. Trees carry over by
// position: going from 10 slots to 8, slots 0 to 7 keep theirs and the last two are dropped.
// Slices and difficulty come from the new draw.
void ZoneManager::RegenerateKeepingTrees() {
    std::optional<ZoneData> old = std::move(zoneData);
    GenerateZone();
    if (!old) return;
    const std::size_t n = std::min(old->levelSlotDatas.size(), zoneData->levelSlotDatas.size());
    for (std::size_t i = 0; i < n; ++i) {
        zoneData->levelSlotDatas[i].Completion = old->levelSlotDatas[i].Completion;
        zoneData->levelSlotDatas[i].treeId = old->levelSlotDatas[i].treeId;
    }
    // GenerateZone has already displayed the world, but before the trees were put back, so the
    // spots need it once more.
    Display(false);
}

}  // namespace pk

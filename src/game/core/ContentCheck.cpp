/*
 * Tests the loaded content against what the game's code takes for granted and gathers the problems
 * as text. CheckContent loads the catalogue first and stops there if that fails, because the rules
 * need a complete DataLibrary. Otherwise the rules from ContentRules run in table order over the
 * same library, appending to one shared list, so a problem found by one rule does not keep later
 * rules from running. After them, the names found by VisitRefs are compared with the sprite
 * sources, the pending art list and the sound folder. A new rule is a function with the same
 * signature plus an entry in the table.
 */
#include "game/core/ContentCheck.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include <simdjson.h>

#include "engine/assets/SpriteSource.hpp"
#include "game/core/ContentLoader.hpp"
#include "game/core/ContentVisit.hpp"
#include "game/core/SkillIds.hpp"

namespace pk {

namespace {

using Problems = std::vector<std::string>;

// `key` turns an element into the text that must be unique. The report carries the index of the
// later element, so a key listed three times gives two messages and the first element gives none.
template <class List, class Key>
void Unique(const List& list, const char* where, Key key, Problems& out) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string k = key(list[i]);
        // insert().second is false when the key was in the set already, so one call both tests and
        // records it.
        if (!seen.insert(k).second)
            out.push_back(std::string(where) + "[" + std::to_string(i) + "]: \"" + k +
                          "\" is listed twice; only the first is ever found");
    }
}

// The count must match exactly: a surplus icon is reported as well as a lack of one.
void ObjectiveIcons(const DataLibrary& lib, Problems& out) {
    if (lib.objectiveIcons.size() != static_cast<std::size_t>(kLevelObjectiveTypeCount))
        out.push_back("library.json: objectiveIcons: needs one icon per objective type (" +
                      std::to_string(kLevelObjectiveTypeCount) + "), has " +
                      std::to_string(lib.objectiveIcons.size()));
}

// The level end shows one star per threshold and needs praise for every tree level a species can
// reach (1 to thresholds + 1) and a chime for every growth step it can play (1 to thresholds - 1).
constexpr std::size_t kLevelEndStars = 6;

// The longest threshold list of any species decides how long the two shared lists must be, so
// `most` is gathered over all trees before either list is tested.
void LevelEndLists(const DataLibrary& lib, Problems& out) {
    std::size_t most = 0;
    for (std::size_t i = 0; i < lib.trees.size(); ++i) {
        most = std::max(most, lib.trees[i].levels.size());
        if (lib.trees[i].levels.size() > kLevelEndStars)
            out.push_back("records/trees.json: trees[" + std::to_string(i) +
                          "].levels: more thresholds than the level end's " +
                          std::to_string(kLevelEndStars) + " stars");
    }
    // Tree levels index the list directly and start at 1, so entry 0 must exist too. With 5
    // thresholds the highest tree level is 6, which needs entries 0 to 6: 7 in all, or most + 2.
    if (lib.successTexts.size() < most + 2)
        out.push_back("library.json: successTexts: needs entries 0 to " + std::to_string(most + 1) +
                      " (one per tree level), has " + std::to_string(lib.successTexts.size()));
    // Growth steps 1 to most - 1 index this list, so 5 thresholds need entries 0 to 4. The test
    // for most > 0 also keeps the unsigned most - 1 in the message from wrapping round when there
    // are no thresholds.
    if (most > 0 && lib.treeLevelSFXs.size() < most)
        out.push_back("library.json: treeLevelSFXs: needs entries 0 to " +
                      std::to_string(most - 1) + " (one per growth step), has " +
                      std::to_string(lib.treeLevelSFXs.size()));
}

// The keys must be the ones records are told apart by; a wider key would let real duplicates
// through, a narrower one would report records that are distinct.
void UniqueIds(const DataLibrary& lib, Problems& out) {
    Unique(
        lib.trees, "records/trees.json: trees", [](auto& t) { return t.id; }, out);
    Unique(
        lib.upgrades, "records/upgrades.json: upgrades", [](auto& u) { return u.id; }, out);
    // The levels of one building share an id, so the key joins id and level: "tree level 0" and
    // "tree level 1" may stand together, a second "tree level 0" may not.
    Unique(
        lib.buildings, "records/buildings.json: buildings",
        [](auto& b) { return b.id + " level " + std::to_string(b.level); }, out);
    Unique(
        lib.rootTemplates, "roots/roots.json: roots", [](auto& r) { return r.name; }, out);
    Unique(
        lib.levelDefinitions, "records/levels.json: levels", [](auto& l) { return l.name; }, out);
    Unique(
        lib.zones, "records/zones.json: zones", [](auto& z) { return z.name; }, out);
    Unique(
        lib.breakableItems, "records/breakables.json: breakableItems",
        [](auto& b) { return b.name; }, out);
}

void Trees(const DataLibrary& lib, Problems& out) {
    for (std::size_t i = 0; i < lib.trees.size(); ++i) {
        auto& t = lib.trees[i];
        std::string at = "records/trees.json: trees[" + std::to_string(i) + "].levels";
        // The level start shows the second threshold's frames.
        if (t.levels.size() < 2) out.push_back(at + ": needs at least two thresholds");
        // Starts at 1 because each threshold is compared with the one before it. Equal neighbours
        // pass: 10, 10, 20 is accepted, while 10, 8 is reported at index 1.
        for (std::size_t j = 1; j < t.levels.size(); ++j)
            if (t.levels[j].baseScore < t.levels[j - 1].baseScore)
                out.push_back(at + "[" + std::to_string(j) +
                              "].baseScore: below the threshold before it");
    }
}

// The test is written as "not above 0", so a NaN is reported along with zero and negative values.
void Roots(const DataLibrary& lib, Problems& out) {
    for (std::size_t i = 0; i < lib.rootTemplates.size(); ++i) {
        auto& r = lib.rootTemplates[i];
        // The step and the dig sound's pitch divide by it.
        if (!(r.maxHealth > 0.f))
            out.push_back("roots/roots.json: roots[" + std::to_string(i) +
                          "].maxHealth: must be above 0");
    }
}

// Checks the upgrade chain one link at a time, from each building to the next level it points to,
// and the picture and skills of the building itself.
void Buildings(const DataLibrary& lib, Problems& out) {
    if (!lib.Building("tree", 0))
        out.push_back("records/buildings.json: buildings: the town needs \"tree\" at level 0");
    for (std::size_t i = 0; i < lib.buildings.size(); ++i) {
        auto& b = lib.buildings[i];
        std::string at = "records/buildings.json: buildings[" + std::to_string(i) + "]";
        // Demanding exactly one level more per link also rules out cycles: when all links pass,
        // levels only rise along a chain, so it cannot come back to an earlier building.
        if (b.upgrade && b.upgrade->level != b.level + 1)
            out.push_back(at + ".upgrade: the next level must be " + std::to_string(b.level + 1));
        // A mission of value 0 never completes, so the upgrade could never be offered.
        if (b.upgrade && b.mission.value <= 0)
            out.push_back(at +
                          ".mission: a building with an upgrade needs a mission value above 0");
        // `eligible` starts false, so a first-level building with an empty skill list is reported
        // just like one whose skills are all rare. Higher levels are exempt.
        if (b.level == 0) {
            bool eligible = false;
            for (auto* s : b.skills) eligible = eligible || !s->rare;
            if (!eligible)
                out.push_back(at +
                              ".skills: a first-level building needs a skill that is not rare");
        }
        if (b.sprites.empty()) out.push_back(at + ".sprites: needs the building's picture");
    }
}

// Every skill record is one of the game's skills (the code reads them by these ids), and every
// skill of the game is sold by some building, or the player could never own it.
void Skills(const DataLibrary& lib, Problems& out) {
    for (std::size_t i = 0; i < lib.upgrades.size(); ++i)
        if (!IsSkillId(lib.upgrades[i].id))
            out.push_back("records/upgrades.json: upgrades[" + std::to_string(i) + "].id: \"" +
                          lib.upgrades[i].id +
                          "\" is not a skill of the game (game/core/SkillIds.hpp)");
    // The set holds views into the id strings of the library's upgrade records, not copies, so it
    // must not outlive `lib`.
    std::set<std::string_view> sold;
    for (const auto& b : lib.buildings)
        for (const UpgradeData* s : b.skills)
            if (s) sold.insert(s->id);
    for (std::string_view id : kSkillIds)
        if (!sold.count(id))
            out.push_back("records/buildings.json: no building sells the skill \"" +
                          std::string(id) + "\"");
}

void Levels(const DataLibrary& lib, Problems& out) {
    for (std::size_t i = 0; i < lib.levelDefinitions.size(); ++i) {
        auto& l = lib.levelDefinitions[i];
        std::string at = "records/levels.json: levels[" + std::to_string(i) + "]";
        if (l.stratas.empty()) out.push_back(at + ".stratas: a level needs a stratum");
        for (std::size_t j = 0; j < l.stratas.size(); ++j) {
            auto& s = l.stratas[j];
            std::string st = at + ".stratas[" + std::to_string(j) + "]";
            // The upper bound is excluded, so 2..5 gives lengths 2, 3 and 4, while 3..3 holds no
            // length at all and is reported.
            if (s.lengthMin < 0 || s.lengthMax <= s.lengthMin)
                out.push_back(st +
                              ": lengthMin..lengthMax must be a non-empty range (max excluded)");
            // Only positive probabilities add to the pool, so a negative entry cannot cancel a
            // good one: 5 and -5 give a pool of 5 and one message about the negative value.
            int pool = 0;
            for (auto& c : s.slices) {
                if (c.probability < 0) out.push_back(st + ".slices: a probability below 0");
                pool += c.probability > 0 ? c.probability : 0;
            }
            // With the maximum excluded, a lengthMax of 1 leaves 0 as the only valid length, and
            // such a stratum may have an empty pool. From 2 upwards a slice can be called for, so
            // something must be there to draw.
            if (pool == 0 && s.lengthMax > 1) out.push_back(st + ".slices: the pool is empty");
        }
    }
}

// Works out from the counts alone whether a zone can have ordinary and hard slots, and demands a
// recipe list only for the kinds that can occur.
void Zones(const DataLibrary& lib, Problems& out) {
    if (lib.zones.empty()) out.push_back("records/zones.json: zones: the map needs a zone");
    for (std::size_t i = 0; i < lib.zones.size(); ++i) {
        auto& z = lib.zones[i];
        std::string at = "records/zones.json: zones[" + std::to_string(i) + "]";
        // Hard positions: 0 .. potentialHardCount - 2, less potentialHardCount - hardCount drawn
        // out at random. Easy recipes are needed unless every slot is always hard.
        int candidates = std::max(0, z.potentialHardCount - 1);
        // With potentialHardCount 5 and hardCount 2 there are 4 candidates (positions 0 to 3) and
        // 3 removals, which leaves 1 hard position. A negative number of removals counts as none,
        // so hardCount above potentialHardCount does not add positions.
        int removals = z.potentialHardCount - z.hardCount;
        int hardPositions = std::max(0, candidates - std::max(0, removals));
        // Both parts are needed: no candidate may be drawn out, and the candidates must reach over
        // the whole zone. With both hard counts at 5 and 4 levels, positions 0 to 3 are all hard
        // and easyLevels may be empty.
        bool allHard = removals <= 0 && candidates >= z.levelCount;
        if (z.levelCount < 1) out.push_back(at + ".levelCount: a zone needs a level");
        if (z.easyLevels.empty() && z.levelCount > 0 && !allHard)
            out.push_back(at + ".easyLevels: ordinary slots need a recipe");
        if (z.hardLevels.empty() && z.levelCount > 0 && hardPositions > 0)
            out.push_back(at + ".hardLevels: hard slots need a recipe");
        if (z.baseDifficulty < 0 || z.baseDifficulty > 2)
            out.push_back(at + ".baseDifficulty: 0, 1 or 2");
    }
}

void Breakables(const DataLibrary& lib, Problems& out) {
    for (std::size_t i = 0; i < lib.breakableItems.size(); ++i) {
        auto& b = lib.breakableItems[i];
        std::string at = "records/breakables.json: breakableItems[" + std::to_string(i) + "]";
        // Depths are measured downwards, so the shallowest is the smaller number. Equal values
        // pass and mean a single depth.
        if (b.depths.x > b.depths.y) out.push_back(at + ".depths: shallowest below deepest");
        // rfind with start 0 can match only at the beginning, so it is a prefix test. It must come
        // before substr(2), which throws on a name shorter than two characters. "T_oak" looks up
        // the tree "oak".
        if (b.type == BreakableRewardType::Tree) {
            // Seed selection unlocks a species by this name.
            if (b.name.rfind("T_", 0) != 0 || !lib.Tree(b.name.substr(2)))
                out.push_back(at + ".name: a seed is named \"T_\" + an existing tree id");
        }
    }
}

// The field's grid must cover the level it is seeded over, and every droplet level must have
// the styles a value can pick.
void CollectibleField(const DataLibrary& lib, Problems& out) {
    const CollectibleFieldData& f = lib.collectibleField;
    const std::string at = "records/collectibles.json: collectibleField.";
    // Leaves the rule at once, since the column count below divides by gridSize and would mean
    // nothing.
    if (f.gridSize <= 0.f) {
        out.push_back(at + "gridSize: must be above 0");
        return;
    }
    // gameArea is (left, right, bottom, top), so y - x is the width. From -6 to 6 with a gridSize
    // of 0.12 there are 100 columns. The comparison allows 0.01 because the division is in floats
    // and rarely comes out exact.
    const float columns = (f.gameArea.y - f.gameArea.x) / f.gridSize;
    if (f.gameArea.y <= f.gameArea.x || f.gameArea.w <= f.gameArea.z)
        out.push_back(at + "gameArea: left below right and bottom below top");
    else if (std::abs(columns - f.poolSize.x) > 0.01f)
        out.push_back(at +
                      "poolSize: x must be (right - left) / gridSize = " + std::to_string(columns));
    if (f.poolSize.y < 1.f) out.push_back(at + "poolSize: y must be at least one row");
    if (f.objectNumber < 1) out.push_back(at + "objectNumber: the pool needs objects");
    // A frame list counts as one style however many frames it has; otherwise each sprite name is a
    // style. If `low` has three names, a `mid` given as a frame list has 1 style and is reported.
    auto styles = [](const SpriteList& l) {
        return l.animation.empty() ? l.names.size() : std::size_t{1};
    };
    const std::size_t low = styles(f.low);
    const std::pair<const char*, const SpriteList*> lists[] = {
        {"mid", &f.mid}, {"high", &f.high}, {"full", &f.full}};
    for (auto& [name, list] : lists)
        if (styles(*list) < low)
            out.push_back(at + name + ": needs as many styles as low (" + std::to_string(low) +
                          ")");
    if (f.minerals.names.size() < 6 && f.minerals.animation.empty())
        out.push_back(at + "minerals: one sprite per mineral level, 1 to 6");
}

void PaletteColours(const DataLibrary& lib, Problems& out) {
    if (lib.palette.comboColors.empty())
        out.push_back("palette.json: comboColors: needs at least one colour");
}

// Names records may use before their art exists: the list of what is still to be drawn.
void ReadPendingArt(const std::string& contentDir, std::set<std::string>& pending, Problems& out) {
    // The list is optional: without the file `pending` stays empty, and any undrawn name counts as
    // a problem.
    std::filesystem::path p = std::filesystem::path(contentDir) / "records" / "pendingArt.json";
    if (!std::filesystem::exists(p)) return;
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    simdjson::dom::array names;
    // simdjson's get returns an error code, so true means failure. The load has to come first,
    // because `doc` can be read only once it has succeeded.
    if (parser.load(p.string()).get(doc) || doc["names"].get_array().get(names)) {
        out.push_back("records/pendingArt.json: names: expected {\"names\": [...]}");
        return;
    }
    // Names are copied into `pending`, because the views point into the parser, which ends with
    // this function. Entries that are not strings are passed over.
    for (auto n : names) {
        std::string_view s;
        if (!n.get_string().get(s)) pending.emplace(s);
    }
}

}  // namespace

// The table is built on the first call and kept for the rest of the program, so the returned
// reference stays valid. Its order is the order in which CheckContent lists the rules' messages.
const std::vector<ContentRule>& ContentRules() {
    static const std::vector<ContentRule> rules = {
        {"objective icons", ObjectiveIcons},
        {"level end lists", LevelEndLists},
        {"unique ids", UniqueIds},
        {"trees", Trees},
        {"roots", Roots},
        {"buildings", Buildings},
        {"skills", Skills},
        {"levels", Levels},
        {"zones", Zones},
        {"breakables", Breakables},
        {"collectibles", CollectibleField},
        {"palette", PaletteColours},
    };
    return rules;
}

std::vector<std::string> CheckContent(const std::string& contentDir,
                                      std::vector<std::string>* notes) {
    Problems out;
    DataLibrary lib;
    std::string error;
    if (!LoadContent(contentDir, lib, error)) {
        // Gives each line of the loader's text its own entry. "a\nb" yields "a" and "b". An empty
        // text still yields one empty entry, so a failed load cannot return an empty list and pass
        // for success.
        std::size_t start = 0;
        while (start <= error.size()) {
            std::size_t end = error.find('\n', start);
            if (end == std::string::npos) end = error.size();
            out.push_back(error.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }
    for (auto& rule : ContentRules()) rule.check(lib, out);

    // Art: the sprite sources must be sound, and every sprite and frame list a record names must
    // be drawn, unless it is listed as still to be drawn in records/pendingArt.json.
    SpriteSourceSet art;
    for (auto& p : LoadSpriteSources(contentDir, art)) out.push_back("sprites: " + p);
    std::set<std::string> sprites, animations, pending, used;
    for (auto& s : art.sprites) sprites.insert(s.name);
    // A frame list without frames does not count as drawn, so records that name it are reported
    // unless it is pending.
    for (auto& a : art.animations)
        if (!a.frames.empty()) animations.insert(a.name);
    ReadPendingArt(contentDir, pending, out);
    // Empty names are skipped, as a field left out of a record has one. The name is entered in
    // `used` before the drawn test, because the count of waiting art below relies on pending names
    // being there.
    auto need = [&](const std::string& where, const std::string& name, bool animation) {
        if (name.empty()) return;
        used.insert(name);
        bool drawn = animation ? animations.contains(name) : sprites.contains(name);
        if (drawn || pending.contains(name)) return;
        out.push_back(where + ": " + (animation ? "frame list \"" : "sprite \"") + name +
                      "\" is not drawn (content/sprites) nor listed in records/pendingArt.json");
    };
    content::RefVisitor v;
    v.sprite = [&](const std::string& where, SpriteRef& s) { need(where, s.name, false); };
    // A sprite list holds either a frame list's name or sprite names. Both can be passed on
    // without a test, since `need` ignores an empty frame list name.
    v.sprites = [&](const std::string& where, SpriteList& l) {
        need(where, l.animation, true);
        for (auto& n : l.names) need(where, n, false);
    };
    content::VisitRefs(lib, v);
    std::size_t waiting = 0;
    // Sorts the pending names: one that has art by now is noted as out of date, and one without
    // art counts as waiting only if a record uses it.
    for (auto& n : pending) {
        if (sprites.contains(n) || animations.contains(n)) {
            if (notes) notes->push_back("records/pendingArt.json: \"" + n + "\" is drawn now");
        } else if (used.contains(n)) {
            ++waiting;
        }
    }
    if (notes && waiting) notes->push_back(std::to_string(waiting) + " art names wait to be drawn");

    // Sound: every clip a record names must have its source in sound/ (a synthesis record, a jingle
    // score or a recording; the audio loader names broken sources itself at start-up).
    std::filesystem::path sound = std::filesystem::path(contentDir) / "sound";
    // Without the folder the clips cannot be judged, so one note takes the place of a message for
    // every clip.
    if (std::filesystem::exists(sound)) {
        content::RefVisitor v;
        v.clip = [&](const std::string& where, ClipRef& c) {
            if (c.name.empty()) return;
            // One source with any of these extensions is enough; the lambda returns at the first
            // it finds, and the message is reached only when all four fail.
            for (const char* ext : {".json", ".wav", ".ogg", ".music"})
                if (std::filesystem::exists(sound / (c.name + ext))) return;
            out.push_back(where + ": no sound \"" + c.name + "\" in sound/");
        };
        content::VisitRefs(lib, v);
    } else if (notes) {
        notes->push_back("clip names not checked: no sound folder");
    }
    return out;
}

}  // namespace pk

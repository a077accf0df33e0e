/*
 * Turns a folder of JSON content files into a DataLibrary and later ties the names in it to loaded
 * assets. LoadContent runs one reader per file over a shared local library and a shared error
 * list, so a single run reports the problems of all files, and the caller's library changes only
 * if that list stays empty. File order matters: records that name curves, templates, roots,
 * upgrades or levels look them up in what earlier files left in the library. Sprite, sound and
 * template references hold just a name until ResolveAssets fills their pointers.
 */
#include "game/core/ContentLoader.hpp"

#include <filesystem>
#include <functional>

#include "engine/math/Curve.hpp"
#include "engine/math/CurveJson.hpp"
#include "game/core/ContentJson.hpp"
#include "game/core/ContentVisit.hpp"

namespace pk {

using content::Errors;
using content::ObjectReader;

namespace {

// One content file: parsed whole, then its top-level object handed to `read`.
bool ReadFile(const std::string& dir, const std::string& rel, Errors& errors, bool required,
              const std::function<void(ObjectReader&)>& read) {
    std::filesystem::path path = std::filesystem::path(dir) / rel;
    if (!std::filesystem::exists(path)) {
        // An absent file is an error only when required; otherwise the false result is the sole
        // sign of it.
        if (required) errors.Add(rel, "(file)", "missing");
        return false;
    }
    // The parser owns the memory that doc and every element taken from it point into, so it has to
    // stay alive until read and Finish are done. Readers therefore copy strings out instead of
    // keeping views.
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (auto err = parser.load(path.string()).get(doc)) {
        errors.Add(rel, "(file)", std::string("not valid JSON: ") + simdjson::error_message(err));
        return false;
    }
    ObjectReader r(doc, rel, "", errors);
    if (!r.valid()) return false;
    read(r);
    // Finish must come after read, because it reports every key that read has not marked as used.
    // The true result means the file was parsed and read, not that it was free of errors; those
    // are in the list.
    r.Finish();
    return true;
}

// Position is meaning here: the index Enum finds is cast straight to LevelObjectiveType, so
// "CollectWater" at index 3 becomes CollectWater = 3. A new name must go in the place that matches
// its enum value, and kSentences must keep the same order.
const std::vector<std::string> kObjectiveNames = {
    "MaxScore",      "MaxDepth",     "CollectMineral", "CollectWater",
    "CollectFungus", "CollectWorms", "PrestineTrees",  "CollectFossil",
    "TreePlanted",   "Stars",        "ScoreTotal"};
// Also cast by index, to SeedUnlockType, so the order must follow that enum's values.
const std::vector<std::string> kUnlockNames = {"Building", "Skills", "SeedFound"};
// Cast by index to BreakableRewardType in ReadBreakables, under the same ordering rule.
const std::vector<std::string> kRewardNames = {"Score", "DNA", "Tree"};

// The three sections are read independently, so an absent or malformed one is reported without
// hiding mistakes in the others. Nested objects get their own reader with its own path, and each
// of those needs its own Finish to catch mistyped keys.
void ReadPalette(ObjectReader& r, DataLibrary& lib) {
    Palette& p = lib.palette;
    if (r.Has("palette")) {
        ObjectReader c(r.Get("palette"), r.file(), "palette", r.errors());
        if (c.valid()) {
            // Pairs each key with the field it fills, so one loop can read them all as required
            // colours. Adding a palette colour takes a new row here as well as the field.
            const std::pair<const char*, Color*> colours[] = {{"green", &p.green},
                                                              {"red", &p.red},
                                                              {"liveRoot", &p.liveRoot},
                                                              {"deadRoot", &p.deadRoot},
                                                              {"water", &p.water},
                                                              {"black", &p.black},
                                                              {"white", &p.white},
                                                              {"rottingRoot", &p.rottingRoot},
                                                              {"mycelium", &p.mycelium},
                                                              {"textColor", &p.textColor},
                                                              {"breakableOff", &p.breakableOff},
                                                              {"breakableOn", &p.breakableOn},
                                                              {"waterClear", &p.waterClear},
                                                              {"hurt", &p.hurt},
                                                              {"yellow", &p.yellow},
                                                              {"filler", &p.filler},
                                                              {"fillerComplete", &p.fillerComplete},
                                                              {"poison", &p.poison}};
            for (auto& [name, colour] : colours) c.Colour(name, *colour, true);
            c.Finish();
        }
    } else {
        r.Missing("palette");
    }
    if (r.Has("comboColors")) {
        simdjson::dom::array arr;
        if (r.Get("comboColors").get_array().get(arr)) {
            r.Error("comboColors", "expected an array of colours");
        } else {
            std::size_t i = 0;
            for (auto e : arr) {
                Color c;
                // A bad entry is reported and left out of comboColors, while i still advances, so
                // the index in a message is the position in the file: a broken third entry is
                // "comboColors[2]" even if an earlier one was dropped too.
                if (content::ParseColor(e, c))
                    p.comboColors.push_back(c);
                else
                    r.errors().Add(r.file(), "comboColors[" + std::to_string(i) + "]",
                                   "expected a colour");
                ++i;
            }
        }
    } else {
        r.Missing("comboColors");
    }
    if (r.Has("colorLibrary")) {
        ObjectReader c(r.Get("colorLibrary"), r.file(), "colorLibrary", r.errors());
        if (c.valid()) {
            c.Colour("obstacleDirt", lib.Color.obstacleDirt, true);
            c.Colour("obstacleStone", lib.Color.obstacleStone, true);
            c.Colour("white", lib.Color.white, true);
            c.Colour("money", lib.Color.money, true);
            c.Finish();
        }
    } else {
        r.Missing("colorLibrary");
    }
}

// Keys are free names chosen by the content, so the object is walked directly instead of through
// an ObjectReader, which would need to know them in advance. ReadRoot later finds these curves by
// name, which is why this has to run before the roots are read.
void ReadCurves(ObjectReader& r, DataLibrary& lib) {
    if (!r.Has("curves")) return r.Missing("curves");
    simdjson::dom::object obj;
    if (r.Get("curves").get_object().get(obj)) return r.Error("curves", "expected an object");
    for (auto field : obj) {
        std::string name(field.key);
        auto curve = std::make_shared<AnimationCurve>();
        std::string err;
        // The curve enters the library only once it has parsed, so a half-filled one can never be
        // found by name. If a name occurs twice, the later valid curve replaces the earlier.
        if (!ParseCurve(field.value, *curve, err))
            r.errors().Add(r.file(), "curves." + name, err);
        else
            lib.curves[name] = std::move(curve);
    }
}

// A template name must be declared in content/templates.json.
void CheckTemplate(ObjectReader& r, const char* key, const TemplateRef& t, const DataLibrary& lib) {
    // An empty name passes, since it stands for an optional reference that was not given. The
    // check needs templateNames to be filled already, so templates.json has to be read before any
    // file whose fields come through here.
    if (!t.name.empty() && !lib.HasTemplateName(t.name))
        r.Error(key, "no template \"" + t.name + "\" (declare it in templates.json)");
}

void ReadTemplateField(ObjectReader& r, const char* key, TemplateRef& t, const DataLibrary& lib,
                       bool required = false) {
    r.Str(key, t.name, required);
    CheckTemplate(r, key, t, lib);
}

// Depends on the template names being loaded. The references it builds carry a name and a null
// pointer; the pointers come later from ResolveAssets.
void ReadLibrary(ObjectReader& r, DataLibrary& lib) {
    std::vector<std::string> icons;
    r.StrList("objectiveIcons", icons, true);
    // Icons keep the order of the file, and LevelObjective::Icon asks for one by the number of its
    // objective type.
    for (auto& n : icons) lib.objectiveIcons.push_back(SpriteRef{n, nullptr});
    std::vector<std::string> levelTemplates;
    r.StrList("levelTemplates", levelTemplates);
    for (auto& n : levelTemplates) {
        if (!lib.HasTemplateName(n))
            r.Error("levelTemplates", "no template \"" + n + "\" (declare it in templates.json)");
        // An undeclared name is still appended after being reported; this does no harm because any
        // error makes LoadContent discard the whole library.
        lib.levelTemplates.push_back(TemplateRef{n, nullptr});
    }
    ReadTemplateField(r, "levelZoneTemplate", lib.levelZoneTemplate, lib);
    ReadTemplateField(r, "levelSliceTemplate", lib.levelSliceTemplate, lib);
    r.StrList("successTexts", lib.successTexts);
    std::vector<std::string> chimes;
    r.StrList("treeLevelSFXs", chimes);
    for (auto& n : chimes) lib.treeLevelSFXs.push_back(ClipRef{n, nullptr});
}

// Fills one root in place. Its curve and templates are checked at once, but the names of other
// roots are only stored, because those roots may come later in the same file; ReadRoots links them
// afterwards.
void ReadRoot(ObjectReader& r, RootTemplateData& t, DataLibrary& lib) {
    r.Str("name", t.name, true);
    // VisitFields hands over each field with its key, and the field's C++ type picks the overload,
    // so the field list lives in one place. Only the float overload passes the required flag on; a
    // field of a new type needs an overload here.
    struct TraitReader {
        ObjectReader& r;
        void operator()(const char* k, bool& v, bool) { r.Bool(k, v); }
        void operator()(const char* k, float& v, bool required) { r.Float(k, v, required); }
        void operator()(const char* k, std::int32_t& v, bool) { r.Int(k, v); }
        void operator()(const char* k, Vec2& v, bool) { r.Vector2(k, v); }
        void operator()(const char* k, Color& v, bool) { r.Colour(k, v); }
        // A layer mask, written as a signed int (-1: every layer).
        void operator()(const char* k, std::uint32_t& v, bool) {
            // Starting from the current value keeps the default mask when the key is absent. The
            // casts preserve the bits, so an authored -1 ends up as 0xFFFFFFFF.
            std::int32_t mask = static_cast<std::int32_t>(v);
            r.Int(k, mask);
            v = static_cast<std::uint32_t>(mask);
        }
    };
    t.VisitFields(TraitReader{r});
    r.Float("widthMultiplier", t.widthMultiplier);
    // A curve by name (curves.json), or written in place.
    if (r.Has("widthCurve")) {
        simdjson::dom::element e = r.Get("widthCurve");
        std::string_view name;
        // simdjson returns an error code that is zero on success, so the negated test means the
        // value is a string and is taken as a curve name. Anything else is parsed as a curve
        // written in place.
        if (!e.get_string().get(name)) {
            t.widthCurve.name = std::string(name);
            t.widthCurve.curve = lib.Curve(t.widthCurve.name);
            if (!t.widthCurve.curve)
                r.Error("widthCurve", "no curve \"" + t.widthCurve.name + "\"");
        } else {
            auto curve = std::make_shared<AnimationCurve>();
            std::string err;
            if (!ParseCurve(e, *curve, err)) {
                r.Error("widthCurve", err);
            } else {
                // The root holds a plain pointer, and inlineCurves is what keeps the curve alive.
                // The pointer has to be taken before the move, which leaves the local handle
                // empty; the curve itself does not change address.
                t.widthCurve.curve = curve.get();
                lib.inlineCurves.push_back(std::move(curve));
            }
        }
    }
    r.Int("sortingOrder", t.sortingOrder);
    if (r.Has("points")) {
        simdjson::dom::array arr;
        if (r.Get("points").get_array().get(arr)) {
            r.Error("points", "expected an array of points");
        } else {
            std::size_t i = 0;
            for (auto e : arr) {
                float v[3] = {0, 0, 0};
                float v2[2];
                // The two-number form is tried first and gets a z of 0, so [3, 4] becomes (3, 4,
                // 0). Three numbers are taken as they are, and anything else is reported with its
                // index and skipped.
                if (content::ParseVec(e, v2, 2)) {
                    t.points.emplace_back(v2[0], v2[1], 0.f);
                } else if (content::ParseVec(e, v, 3)) {
                    t.points.emplace_back(v[0], v[1], v[2]);
                } else {
                    r.errors().Add(r.file(), r.Field("points") + "[" + std::to_string(i) + "]",
                                   "expected [x, y] or [x, y, z]");
                }
                ++i;
            }
            // Tested after the loop, so it catches an empty array and also one in which no entry
            // could be read.
            if (t.points.empty()) r.Error("points", "a root needs at least one drawn point");
        }
    } else {
        r.Missing("points");
    }
    r.Clip("digSound", t.digSound);
    r.Clip("caveExitSound", t.caveExitSound);
    r.Clip("caveEnterSound", t.caveEnterSound);
    r.Str("subrootTemplate", t.subrootTemplate);
    r.Str("alternativeRootTemplate", t.alternativeRootTemplate);
    r.Str("radicelleTemplate", t.radicelleTemplate);
    ReadTemplateField(r, "digFx", t.digFx, lib);
    ReadTemplateField(r, "soilEntryFX", t.soilEntryFX, lib);
}

// Works in two passes: the first appends every root, the second turns the stored names into
// pointers. This lets the first root name the last one, and no pointer is taken while the list is
// still growing.
void ReadRoots(ObjectReader& r, DataLibrary& lib) {
    r.Objects(
        "roots",
        [&](ObjectReader& o, std::size_t) { ReadRoot(o, lib.rootTemplates.emplace_back(), lib); },
        true);
    // Roots name each other: resolved once all are read.
    std::size_t i = 0;
    for (auto& t : lib.rootTemplates) {
        auto link = [&](const char* field, const std::string& name, const RootTemplateData*& out) {
            // An empty name means the root has no such link, so the pointer keeps its initial
            // state and nothing is reported.
            if (name.empty()) return;
            out = lib.RootTemplate(name);
            if (!out)
                r.errors().Add(r.file(), "roots[" + std::to_string(i) + "]." + field,
                               "no root template \"" + name + "\"");
        };
        link("subrootTemplate", t.subrootTemplate, t.subroot);
        link("alternativeRootTemplate", t.alternativeRootTemplate, t.alternativeRoot);
        link("radicelleTemplate", t.radicelleTemplate, t.radicelle);
        ++i;
    }
}

// Must run before ReadBuildings, whose skills are looked up among these upgrades. As in the other
// readers, the record is appended first and filled through a reference, so one with errors stays
// in the list until the library is discarded.
void ReadUpgrades(ObjectReader& r, DataLibrary& lib) {
    r.Objects(
        "upgrades",
        [&](ObjectReader& o, std::size_t) {
            UpgradeData& u = lib.upgrades.emplace_back();
            o.Sprite("sprite", u.sprite, true);
            o.Str("id", u.id, true);
            o.Str("displayName", u.displayName, true);
            o.Str("description", u.description, true);
            o.Bool("rare", u.rare);
        },
        true);
}

// Needs the roots to be loaded, since each tree's two root names are resolved on the spot rather
// than in a second pass.
void ReadTrees(ObjectReader& r, DataLibrary& lib) {
    r.Objects(
        "trees",
        [&](ObjectReader& o, std::size_t) {
            TreeData& t = lib.trees.emplace_back();
            o.Str("id", t.id, true);
            o.Int("unlockValue", t.unlockValue);
            // Enum writes an integer, so the value goes through a local and is cast. It starts at
            // 0, which makes "Building" the unlock type of a tree that gives none.
            std::int32_t unlock = 0;
            o.Enum("unlockType", unlock, kUnlockNames);
            t.unlockType = static_cast<SeedUnlockType>(unlock);
            o.Sprite("seedIcon", t.seedIcon, true);
            o.Sprite("bigSeedIcon", t.bigSeedIcon, true);
            o.Vector3("offset", t.offset);
            o.Sprites("idleAnim", t.idleAnim, true);
            o.Sprites("runAnim", t.runAnim);
            o.Sprites("walkAnim", t.walkAnim);
            o.Sprites("plantAnim", t.plantAnim);
            o.Sprites("plantedAnim", t.plantedAnim);
            o.Sprites("chopAnim", t.chopAnim);
            o.Sprites("mapTrees", t.mapTrees);
            o.Sprites("sapling", t.sapling);
            o.Objects(
                "levels",
                [&](ObjectReader& l, std::size_t) {
                    TreeLvl& lvl = t.levels.emplace_back();
                    l.Int("baseScore", lvl.baseScore, true);
                    l.Sprites("idleAnim", lvl.idleAnim);
                },
                true);
            // Stores the name and the pointer together. An empty name returns early, so an absent
            // field does not also produce a "no root template" message.
            auto root = [&](const char* key, std::string& name, const RootTemplateData*& out) {
                o.Str(key, name, true);
                if (name.empty()) return;
                out = lib.RootTemplate(name);
                if (!out) o.Error(key, "no root template \"" + name + "\"");
            };
            root("pivotRootTemplate", t.pivotRootTemplateName, t.pivotRootTemplate);
            root("subRootTemplate", t.subRootTemplateName, t.subRootTemplate);
            o.Str("displayName", t.displayName, true);
            o.Str("description", t.description);
            o.Int("price", t.price);
            o.Vector3("infoOffset", t.infoOffset);
        },
        true);
}

// Buildings refer to each other by level, so the wanted levels are set aside in upgradeLevels and
// resolved once all buildings exist. One entry is pushed for each building appended, which keeps
// the two lists in step; skipping a push would shift every later upgrade.
void ReadBuildings(ObjectReader& r, DataLibrary& lib) {
    std::vector<std::int32_t> upgradeLevels;
    r.Objects(
        "buildings",
        [&](ObjectReader& o, std::size_t) {
            BuildingScriptableData& b = lib.buildings.emplace_back();
            o.Str("id", b.id, true);
            o.Int("level", b.level, true);
            o.Str("displayName", b.displayName, true);
            std::vector<std::string> sprites;
            o.StrList("sprites", sprites, true);
            // Only covers a list that is present but empty; a missing key is already dealt with by
            // the required flag above.
            if (o.Has("sprites") && sprites.empty()) o.Error("sprites", "needs the picture");
            for (auto& s : sprites) b.sprites.push_back(SpriteRef{s, nullptr});
            o.Sprites("villagerIdle", b.villagerIdle);
            o.Sprites("villagerWalk", b.villagerWalk);
            // -1 marks a building without an upgrade. Level 0 remains a valid target, as the
            // second pass accepts anything from 0 up.
            std::int32_t up = -1;
            o.Int("upgrade", up);
            upgradeLevels.push_back(up);
            std::vector<std::string> skills;
            o.StrList("skills", skills);
            for (auto& s : skills) {
                // Upgrades are already complete at this point, so the pointer can be stored
                // directly. An unknown skill is reported and left out.
                const UpgradeData* u = lib.Upgrade(s);
                if (!u)
                    o.Error("skills", "no upgrade \"" + s + "\"");
                else
                    b.skills.push_back(u);
            }
            o.Str("upgradeDescription", b.upgradeDescription);
            o.Str("description", b.description);
            // The mission is optional, and without it the default value of 0 stands for no
            // objective. Once the object is present, both type and value are required.
            if (o.Has("mission")) {
                ObjectReader m(o.Get("mission"), o.file(), o.Field("mission"), o.errors());
                if (m.valid()) {
                    std::int32_t type = 0;
                    m.Enum("type", type, kObjectiveNames, true);
                    b.mission.type = static_cast<LevelObjectiveType>(type);
                    m.Int("value", b.mission.value, true);
                    m.Finish();
                }
            }
        },
        true);
    // `upgrade` names the next level of the same building.
    std::size_t i = 0;
    // Second pass: a building with id "mill" and upgrade 2 is linked to the "mill" of level 2. The
    // lookup reuses the building's own id, so an upgrade cannot lead to a different building.
    for (auto& b : lib.buildings) {
        std::int32_t up = i < upgradeLevels.size() ? upgradeLevels[i] : -1;
        if (up >= 0) {
            b.upgrade = lib.Building(b.id, up);
            if (!b.upgrade)
                r.errors().Add(r.file(), "buildings[" + std::to_string(i) + "].upgrade",
                               "no building \"" + b.id + "\" at level " + std::to_string(up));
            else if (b.upgrade == &b)
                r.errors().Add(r.file(), "buildings[" + std::to_string(i) + "].upgrade",
                               "a building cannot upgrade to itself");
        }
        ++i;
    }
}

// Entries are appended in file order because slices refer to a soil type by its position;
// reordering the file changes what those numbers mean.
void ReadSoilTypes(ObjectReader& r, DataLibrary& lib) {
    r.Objects(
        "soilTypes",
        [&](ObjectReader& o, std::size_t) {
            SoilTypeData& s = lib.soilTypes.emplace_back();
            o.Str("name", s.name, true);
            o.Sprite("border", s.border, true);
            o.Sprite("bkg", s.bkg, true);
            o.Bool("isTransition", s.isTransition);
            o.Int("mineralLevel", s.mineralLevel, true);
        },
        true);
}

// Each nested callback fills the element its parent has just appended. Those references stay good
// because a parent list does not grow again until the inner array has been read to its end. Zones
// look these recipes up by name, so they must be loaded first.
void ReadLevels(ObjectReader& r, DataLibrary& lib) {
    r.Objects(
        "levels",
        [&](ObjectReader& o, std::size_t) {
            LevelDefinition& l = lib.levelDefinitions.emplace_back();
            o.Str("name", l.name, true);
            o.Str("zoneId", l.zoneId, true);
            o.Objects(
                "stratas",
                [&](ObjectReader& s, std::size_t) {
                    LevelStrataSpawner& st = l.stratas.emplace_back();
                    s.Str("idTransition", st.idTransition, true);
                    s.Int("lengthMin", st.lengthMin, true);
                    s.Int("lengthMax", st.lengthMax, true);
                    s.Objects(
                        "slices",
                        [&](ObjectReader& c, std::size_t) {
                            LevelSliceSpawner& sl = st.slices.emplace_back();
                            c.Str("id", sl.id, true);
                            c.Int("probability", sl.probability, true);
                        },
                        true);
                },
                true);
        },
        true);
}

// Zones store pointers to level recipes, not names, so the level list must be complete and must
// not grow afterwards.
void ReadZones(ObjectReader& r, DataLibrary& lib) {
    r.Objects(
        "zones",
        [&](ObjectReader& o, std::size_t) {
            ZoneDefinition& z = lib.zones.emplace_back();
            o.Str("name", z.name, true);
            o.Int("levelCount", z.levelCount, true);
            o.Int("hardCount", z.hardCount, true);
            o.Int("potentialHardCount", z.potentialHardCount, true);
            o.Int("baseDifficulty", z.baseDifficulty, true);
            auto levels = [&](const char* key, std::vector<const LevelDefinition*>& out) {
                std::vector<std::string> names;
                o.StrList(key, names, true);
                // Order and repeats are kept: a level listed twice is stored twice. Unknown names
                // are reported and skipped.
                for (auto& n : names) {
                    const LevelDefinition* l = lib.Level(n);
                    if (!l)
                        o.Error(key, "no level \"" + n + "\"");
                    else
                        out.push_back(l);
                }
            };
            levels("easyLevels", z.easyLevels);
            levels("hardLevels", z.hardLevels);
        },
        true);
}

// The reward template is the one template field here that is required, so it must be given and
// also be declared in templates.json.
void ReadBreakables(ObjectReader& r, DataLibrary& lib) {
    r.Objects(
        "breakableItems",
        [&](ObjectReader& o, std::size_t) {
            BreakableData& b = lib.breakableItems.emplace_back();
            o.Str("name", b.name, true);
            o.Str("displayName", b.displayName, true);
            o.Str("description", b.description);
            o.Vector2("depths", b.depths, true);
            o.Sprite("sprite", b.sprite, true);
            ReadTemplateField(o, "rewardTemplate", b.rewardTemplate, lib, true);
            std::int32_t type = 0;
            o.Enum("type", type, kRewardNames, true);
            b.type = static_cast<BreakableRewardType>(type);
            o.Int("reward", b.reward);
        },
        true);
}

}  // namespace

// Everything is built in a local library, so a failed load leaves `out` as it was. The results of
// ReadFile are ignored on purpose of the list: any message in `errors`, from whichever file, fails
// the load.
bool LoadContent(const std::string& contentDir, DataLibrary& out, std::string& error) {
    DataLibrary lib;
    Errors errors;
    ReadFile(contentDir, "palette.json", errors, true,
             [&](ObjectReader& r) { ReadPalette(r, lib); });
    ReadFile(contentDir, "curves.json", errors, true, [&](ObjectReader& r) { ReadCurves(r, lib); });
    // Comes before library.json, the roots and the breakables, all of which check template names
    // against this list.
    ReadFile(contentDir, "templates.json", errors, true,
             [&](ObjectReader& r) { r.StrList("templates", lib.templateNames, true); });
    ReadFile(contentDir, "library.json", errors, true,
             [&](ObjectReader& r) { ReadLibrary(r, lib); });
    // The rows run from top to bottom, and later ones depend on earlier ones: trees need roots,
    // buildings need upgrades, zones need levels. A new record file belongs below everything it
    // refers to.
    const std::pair<const char*, void (*)(ObjectReader&, DataLibrary&)> records[] = {
        {"roots/roots.json", ReadRoots},           {"records/upgrades.json", ReadUpgrades},
        {"records/trees.json", ReadTrees},         {"records/buildings.json", ReadBuildings},
        {"records/soilTypes.json", ReadSoilTypes}, {"records/levels.json", ReadLevels},
        {"records/zones.json", ReadZones},         {"records/breakables.json", ReadBreakables},
    };
    for (auto& record : records) {
        auto read = record.second;  // a plain variable: lambdas cannot capture bindings everywhere
        ReadFile(contentDir, record.first, errors, true, [&](ObjectReader& r) { read(r, lib); });
    }
    // Runs after the table, so its reader can see every other record.
    ReadFile(contentDir, "records/collectibles.json", errors, true,
             [&](ObjectReader& r) { content::ReadCollectibles(r, lib); });

    if (!errors.list.empty()) {
        error.clear();
        // Puts a line break before each message except the first, so there is none at the end.
        // `error` is touched only on failure.
        for (auto& e : errors.list) error += (error.empty() ? "" : "\n") + e;
        return false;
    }
    // Moved, not copied: records point at one another with plain pointers, and a member-by-member
    // copy would leave them aimed at the local library that is about to be destroyed.
    out = std::move(lib);
    return true;
}

// Builds one callback per kind of reference and lets VisitRefs apply them to the library. A
// resolver function that is not set skips its kind without reporting it, so assets can be resolved
// in part. Misses are collected rather than stopping the walk.
std::vector<std::string> ResolveAssets(DataLibrary& lib, const AssetResolver& resolver) {
    std::vector<std::string> missing;
    content::RefVisitor v;
    v.sprite = [&](const std::string& where, SpriteRef& s) {
        // An empty name is an optional reference left blank, not a miss.
        if (s.name.empty() || !resolver.sprite) return;
        s.sprite = resolver.sprite(s.name);
        if (!s.sprite) missing.push_back(where + ": no sprite \"" + s.name + "\"");
    };
    v.sprites = [&](const std::string& where, SpriteList& l) {
        // Clearing first means a second call rebuilds the frames instead of appending them again.
        // It also happens when the needed resolver is not set, so the list is then left empty.
        l.frames.clear();
        // An animation name takes precedence: the individual names are used only when it is empty.
        // An animation that is found but has no frames counts as missing.
        if (!l.animation.empty()) {
            if (!resolver.animation) return;
            auto* frames = resolver.animation(l.animation);
            if (!frames || frames->empty())
                missing.push_back(where + ": no animation \"" + l.animation + "\"");
            else
                l.frames = *frames;
            return;
        }
        if (!resolver.sprite) return;
        // Unknown names are skipped and the rest keep their order, so three names with a bad
        // second one give two frames and one message.
        for (auto& n : l.names) {
            const Sprite* s = resolver.sprite(n);
            if (!s)
                missing.push_back(where + ": no sprite \"" + n + "\"");
            else
                l.frames.push_back(s);
        }
    };
    v.clip = [&](const std::string& where, ClipRef& c) {
        if (c.name.empty() || !resolver.clip) return;
        c.clip = resolver.clip(c.name);
        if (!c.clip) missing.push_back(where + ": no sound \"" + c.name + "\"");
    };
    // Stricter than the check made at load time: there the name only had to be declared in
    // templates.json, here a template must actually be registered under it.
    v.tmpl = [&](const std::string& where, TemplateRef& t) {
        if (t.name.empty() || !resolver.tmpl) return;
        t.tmpl = resolver.tmpl(t.name);
        if (!t.tmpl) missing.push_back(where + ": no registered template \"" + t.name + "\"");
    };
    // The callbacks hold references to `missing` and `resolver`, so they may be used only while
    // this function is running.
    content::VisitRefs(lib, v);
    return missing;
}

}  // namespace pk

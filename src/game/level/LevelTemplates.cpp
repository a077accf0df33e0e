/*
 * Makes the level's objects available by name. LoadObstacleTemplates reads the obstacle
 * definitions from JSON and gathers the content faults it meets; RegisterLevelTemplates then
 * registers a builder for each definition, followed by the slice, the zone and two particle
 * effects. Nothing is registered unless the obstacle file loads without a fault. The builders run
 * later, when a template is instantiated, so each obstacle builder carries its own copy of its
 * definition.
 */
#include "game/level/LevelTemplates.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/ParticleBurst.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/storage/Storage.hpp"
#include "game/core/ContentJson.hpp"
#include "game/core/TemplateRegistry.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/Obstacle.hpp"

namespace pk {

// A size above 0 in the file wins. Otherwise it is the greatest distance from the object's origin,
// not from the polygon's centre, plus a small margin: corners (0.3, 0.4), (-0.3, 0.4) and (0,
// -0.2) give 0.5 + 0.01 = 0.51.
float ObstacleTemplateData::Reach() const {
    if (size > 0.f) return size;
    float r = circle;
    for (Vec2 p : polygon) r = std::max(r, p.Length());
    return r + 0.01f;
}

// A missing file or broken JSON ends the load at once, while faults in the entries are collected
// and reported together. out is replaced only on success.
bool LoadObstacleTemplates(const std::string& contentDir, std::vector<ObstacleTemplateData>& out,
                           std::string& error) {
    const std::string file = "level/obstacles.json";
    std::optional<std::string> text = Storage::ReadFile(contentDir + "/" + file);
    if (!text) {
        error = file + ": missing";
        return false;
    }
    // Must stay alive until the reading is done, because doc and the elements taken from it point
    // into its memory.
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (parser.parse(*text).get(doc)) {
        error = file + ": not valid JSON";
        return false;
    }
    content::Errors errors;
    std::vector<ObstacleTemplateData> list;
    content::ObjectReader top(doc, file, "", errors);
    top.Objects(
        "obstacles",
        [&](content::ObjectReader& r, std::size_t) {
            ObstacleTemplateData d;
            r.Str("name", d.name, true);
            r.Str("sprite", d.sprite);
            r.Int("value", d.value, true);
            if (r.Has("polygon")) {
                simdjson::dom::array pts;
                if (r.Get("polygon").get_array().get(pts)) {
                    r.Error("polygon", "expected a list of [x, y]");
                } else {
                    for (simdjson::dom::element p : pts) {
                        float xy[2];
                        // The first bad corner ends the list. The corners read so far still go
                        // through the count check below, so one bad corner can give two messages.
                        if (!content::ParseVec(p, xy, 2)) {
                            r.Error("polygon", "expected a list of [x, y]");
                            break;
                        }
                        d.polygon.push_back({xy[0], xy[1]});
                    }
                    if (d.polygon.size() < 3) r.Error("polygon", "needs at least three corners");
                }
            }
            r.Float("circle", d.circle);
            // Tells an entry without any shape. If both are given, the polygon becomes the
            // collider and the circle counts only in Reach.
            if (d.polygon.empty() && d.circle <= 0.f)
                r.Error("polygon", "an obstacle needs a polygon or a circle radius above 0");
            r.Float("size", d.size);
            r.Bool("isBounds", d.isBounds);
            r.Bool("cannotBeDug", d.cannotBeDug);
            r.Float("dugFactor", d.dugFactor);
            r.Int("sortingOrder", d.sortingOrder);
            // Looks only at earlier entries, so a repeated name is reported at its second use.
            for (const ObstacleTemplateData& other : list)
                if (other.name == d.name) r.Error("name", "\"" + d.name + "\" is named twice");
            // Entries with faults are added too, so that later names are still compared with
            // theirs. The whole list is dropped if any fault was recorded.
            list.push_back(std::move(d));
        },
        true);
    // Runs before the error list is looked at, so that whatever it reports still fails the load.
    top.Finish();
    if (!errors.list.empty()) {
        error.clear();
        // Joins the faults with line breaks, one per line, with none before the first.
        for (const std::string& e : errors.list) error += (error.empty() ? "" : "\n") + e;
        return false;
    }
    out = std::move(list);
    return true;
}

namespace {

// Dust thrown off the tip in hard soil, against the root's way (the effect's object is turned to
// face it); tinted by whoever spawns it.
void BuildDigDust(GameObject& obj) {
    auto* p = obj.AddComponent<ParticleBurst>();
    p->count = 5;
    p->lifetime = 0.35f;
    p->speedMin = 0.2f;
    p->speedMax = 0.6f;
    p->directionDegrees = 0.f;
    p->spreadDegrees = 70.f;
    p->gravity = {0.f, -1.5f};
    p->drag = 2.f;
    p->startSize = 0.02f;
    p->endSize = 0.01f;
    p->startColor = Color(0.66f, 0.5f, 0.35f);
    // Taken from startColor, so it must be set after it. Only the alpha differs, which makes the
    // dust fade out without changing its tint.
    p->endColor = p->startColor.WithAlpha(0.f);
    p->sortingOrder = 104;
    p->destroyWhenDone = true;
}

// A puff of earth where the main root breaks into or out of a cave.
void BuildSoilEntryBurst(GameObject& obj) {
    auto* p = obj.AddComponent<ParticleBurst>();
    p->count = 14;
    p->lifetime = 0.6f;
    p->speedMin = 0.3f;
    p->speedMax = 1.1f;
    p->directionDegrees = 90.f;
    p->spreadDegrees = 360.f;
    p->gravity = {0.f, -2.5f};
    p->drag = 1.5f;
    p->startSize = 0.03f;
    p->endSize = 0.f;
    p->startColor = Color(0.54f, 0.39f, 0.26f);
    p->endColor = p->startColor.WithAlpha(0.f);
    p->sortingOrder = 104;
    p->destroyWhenDone = true;
}

}  // namespace

bool RegisterLevelTemplates(const std::string& contentDir, std::string& error) {
    std::vector<ObstacleTemplateData> obstacles;
    if (!LoadObstacleTemplates(contentDir, obstacles, error)) return false;
    for (const ObstacleTemplateData& d : obstacles) {
        // Captures d by value: the builder runs after this function has returned and its obstacles
        // vector is gone.
        TemplateRegistry::Register(d.name, [d](GameObject& obj) {
            // The loader refuses an entry with neither shape, so without a polygon the circle
            // radius is above 0.
            if (!d.polygon.empty()) {
                obj.AddComponent<PolygonCollider>(d.polygon)->layer = kObstacleLayer;
            } else {
                obj.AddComponent<CircleCollider>(d.circle)->layer = kObstacleLayer;
            }
            // Stays null for an obstacle without a sprite, and rend is then null too; code that
            // uses rend must allow for that.
            SpriteRenderer* look = nullptr;
            if (!d.sprite.empty()) {
                look = obj.AddComponent<SpriteRenderer>();
                look->sprite = Assets::Sprite(d.sprite);
                look->sortingOrder = d.sortingOrder;
            }
            auto* o = obj.AddComponent<Obstacle>();
            o->value = d.value;
            // Takes the computed reach and not the raw size, which is 0 or less when the file
            // leaves it to be worked out.
            o->size = d.Reach();
            o->isBounds = d.isBounds;
            o->cannotBeDug = d.cannotBeDug;
            o->dugFactor = d.dugFactor;
            o->rend = look;
        });
    }
    // These four don't depend on the obstacle file but are registered after it has loaded, so a
    // failed load leaves the registry untouched.
    TemplateRegistry::Register("level_slice", BuildLevelSlice);
    TemplateRegistry::Register("level_zone", BuildLevelZone);
    TemplateRegistry::Register("dig_dust", BuildDigDust);
    TemplateRegistry::Register("soil_entry_burst", BuildSoilEntryBurst);
    return true;
}

}  // namespace pk

/*
 * Turns an authored slice layout from JSON into slice data, then builds it in a scene to rasterise
 * its collision map. ReadSliceLayout checks the fields against the library, gathers the errors and
 * hands over a result only when there are none. BakeSlice instantiates the library's slice shell,
 * has LevelSlice fill it from a layout and takes the map from the shell's ObstacleManager. Both
 * return false with the reason in error.
 */
#include "game/level/SliceLayout.hpp"

#include <simdjson.h>

#include "engine/scene/Scene.hpp"
#include "game/core/ContentJson.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/level/LevelSlice.hpp"
#include "game/level/Obstacle.hpp"
#include "game/level/ObstacleManager.hpp"

namespace pk {

bool MapValueByName(std::string_view name, std::int32_t& out) {
    struct Named {
        const char* name;
        std::int32_t value;
    };
    static constexpr Named kValues[] = {
        {"Oil", Obstacle::Oil},     {"Poison", Obstacle::Poison}, {"Normal", Obstacle::Normal},
        {"Dirt", Obstacle::Dirt},   {"Stone", Obstacle::Stone},   {"Metal", Obstacle::Metal},
        {"Water", Obstacle::Water}, {"Gold", Obstacle::Gold},     {"Air", Obstacle::Air}};
    for (const Named& n : kValues)
        if (name == n.name) {
            out = n.value;
            return true;
        }
    return false;
}

namespace {

// An absent key leaves out at the caller's default and counts as an error only when required.
void ReadValue(content::ObjectReader& r, const char* key, std::int32_t& out, bool required) {
    if (!r.Has(key)) {
        if (required) r.Missing(key);
        return;
    }
    std::string_view s;
    // get returns an error code that tests true on failure, so the name is looked up only once a
    // string has been read.
    if (r.Get(key).get_string().get(s) || !MapValueByName(s, out))
        r.Error(key,
                "expected a map value name (Oil, Poison, Normal, Dirt, Metal, Water, Gold, "
                "Air, Stone)");
}

void ReadPoint(content::ObjectReader& r, Vec3& out) {
    if (!r.Has("position")) {
        r.Missing("position");
        return;
    }
    float xy[2];
    if (!content::ParseVec(r.Get("position"), xy, 2)) {
        r.Error("position", "expected [x, y]");
        return;
    }
    out = {xy[0], xy[1], 0.f};
}

}  // namespace

bool ReadSliceLayout(std::string_view json, const std::string& file, const DataLibrary& library,
                     LevelSliceData& out, std::string& error) {
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (parser.parse(json.data(), json.size()).get(doc)) {
        error = file + ": not valid JSON";
        return false;
    }
    content::Errors errors;
    // Filled apart from out, so a failed read leaves the caller's data untouched.
    LevelSliceData data;
    content::ObjectReader top(doc, file, "", errors);
    if (!top.valid()) {
        error = file + ": expected an object";
        return false;
    }
    if (!top.Has("soilType")) {
        top.Missing("soilType");
    } else {
        std::string_view name;
        std::int64_t index;
        simdjson::dom::element e = top.Get("soilType");
        // The negation means success: a string is tried as a name first, and an integer is then
        // accepted as an index into the soil types.
        if (!e.get_string().get(name)) {
            data.soilType = -1;
            // The loop runs to the end, so of two soil types with the same name the later one is
            // chosen.
            for (std::size_t i = 0; i < library.soilTypes.size(); ++i)
                if (library.soilTypes[i].name == name) data.soilType = static_cast<std::int32_t>(i);
            if (data.soilType < 0)
                top.Error("soilType", "no soil type \"" + std::string(name) + "\"");
        } else if (!e.get_int64().get(index)) {
            if (!library.SoilType(static_cast<std::int32_t>(index)))
                top.Error("soilType", std::to_string(index) + " is outside the soil types");
            data.soilType = static_cast<std::int32_t>(index);
        } else {
            top.Error("soilType", "expected a soil type name");
        }
    }
    top.Objects("zones", [&](content::ObjectReader& r, std::size_t) {
        LevelZone z;
        ReadValue(r, "type", z.type, true);
        ReadPoint(r, z.position);
        r.Float("radius", z.radius, true);
        // The range is tested only when the key is present, so a missing radius does not also draw
        // this message.
        if (r.Has("radius") && z.radius <= 0.f) r.Error("radius", "must be above 0");
        data.zones.push_back(z);
    });
    top.Objects("prefabs", [&](content::ObjectReader& r, std::size_t) {
        LevelPlacement p;
        r.Str("id", p.id, true);
        if (r.Has("id") && !library.LevelTemplate(p.id))
            r.Error("id", "no level template \"" + p.id + "\" (library.json levelTemplates)");
        ReadPoint(r, p.position);
        r.Float("rotation", p.rotation.z);
        ReadValue(r, "value", p.value, false);
        data.prefabs.push_back(std::move(p));
    });
    top.Finish();
    if (!errors.list.empty()) {
        error.clear();
        // The separator goes before each message but the first, so two errors give two lines with
        // no trailing newline.
        for (const std::string& e : errors.list) error += (error.empty() ? "" : "\n") + e;
        return false;
    }
    out = std::move(data);
    return true;
}

bool BakeSlice(const LevelSliceData& layout, const DataLibrary& library, LevelSliceData& out,
               std::string& error) {
    const Template* shell = library.levelSliceTemplate.get();
    if (!shell) {
        error = "the library has no slice template";
        return false;
    }
    // The scene lives only for this call, so everything the caller needs must be copied into out
    // before returning.
    Scene scene;
    GameObject* obj = scene.Instantiate(*shell);
    LevelSlice* slice = obj->GetComponent<LevelSlice>();
    if (!slice || !slice->obstacleManager) {
        error = "the slice template has no LevelSlice with an ObstacleManager";
        return false;
    }
    // This has to come before the map is generated, because the rasteriser works from the
    // obstacles it finds below the slice object.
    if (!slice->GenerateFromData(layout, library, error)) return false;
    // The layout is copied first; assigned after the map, it would replace the baked cells with
    // the layout's own.
    out = layout;
    out.collisionMap = slice->obstacleManager->GenerateCollisionMap();
    return true;
}

}  // namespace pk

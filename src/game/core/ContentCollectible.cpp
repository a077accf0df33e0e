/*
 * Fills lib.collectibleField from the record's JSON object, turning curve names into pointers on
 * the way. Problems go to the reader's error list and reading continues with the next field, so
 * one run can report several. Named curves are looked up in the library while reading, so they
 * must be loaded before ReadCollectibles runs.
 */
#include "game/core/ContentCollectible.hpp"

#include <memory>
#include <string>

#include "engine/math/Curve.hpp"
#include "engine/math/CurveJson.hpp"
#include "game/core/ContentJson.hpp"
#include "game/core/DataLibrary.hpp"

namespace pk::content {

namespace {

// A curve by name (curves.json), or written in place.
void ReadCurve(ObjectReader& r, const std::string& field, simdjson::dom::element e, CurveRef& out,
               DataLibrary& lib) {
    // get returns an error code, so the negated test means the element is a string. An unknown
    // name is reported and leaves the pointer null.
    std::string_view name;
    if (!e.get_string().get(name)) {
        out.name = std::string(name);
        out.curve = lib.Curve(out.name);
        if (!out.curve) r.errors().Add(r.file(), field, "no curve \"" + out.name + "\"");
        return;
    }
    auto curve = std::make_shared<AnimationCurve>();
    std::string err;
    if (!ParseCurve(e, *curve, err)) {
        r.errors().Add(r.file(), field, err);
        return;
    }
    // The reference gets only a plain pointer; the library's list takes over ownership and keeps
    // the curve alive. The pointer must be taken before the move empties `curve`.
    out.curve = curve.get();
    lib.inlineCurves.push_back(std::move(curve));
}

void CurveField(ObjectReader& r, const char* key, CurveRef& out, DataLibrary& lib) {
    if (!r.Has(key)) return r.Missing(key);
    ReadCurve(r, r.Field(key), r.Get(key), out, lib);
}

void FourFloats(ObjectReader& r, const char* key, Float4& out) {
    if (!r.Has(key)) return r.Missing(key);
    float v[4] = {};
    if (!ParseVec(r.Get(key), v, 4)) return r.Error(key, "expected four numbers");
    out = {v[0], v[1], v[2], v[3]};
}

void Clips(ObjectReader& r, const char* key, std::vector<ClipRef>& out) {
    std::vector<std::string> names;
    r.StrList(key, names, true);
    // Has keeps an absent key, which StrList has just reported, from being reported twice.
    if (r.Has(key) && names.empty()) r.Error(key, "needs at least one sound");
    for (auto& n : names) out.push_back(ClipRef{n, nullptr});
}

}  // namespace

void ReadCollectibles(ObjectReader& top, DataLibrary& lib) {
    if (!top.Has("collectibleField")) return top.Missing("collectibleField");
    ObjectReader r(top.Get("collectibleField"), top.file(), "collectibleField", top.errors());
    if (!r.valid()) return;
    CollectibleFieldData& f = lib.collectibleField;
    FourFloats(r, "gameArea", f.gameArea);
    r.Float("gridSize", f.gridSize);
    r.Vector2("poolSize", f.poolSize, true);
    r.Int("objectNumber", f.objectNumber, true);
    CurveField(r, "waterBias", f.waterBias, lib);
    CurveField(r, "myceliumBias", f.myceliumBias, lib);
    if (!r.Has("mineralBiases")) {
        r.Missing("mineralBiases");
    } else {
        simdjson::dom::array arr;
        if (r.Get("mineralBiases").get_array().get(arr) || arr.size() == 0) {
            r.Error("mineralBiases", "expected a list of at least one curve");
        } else {
            std::size_t i = 0;
            for (simdjson::dom::element e : arr) {
                // The slot is added before its curve is read, so a faulty entry still takes its
                // place and later curves keep the index of their tier.
                ReadCurve(r, r.Field("mineralBiases") + "[" + std::to_string(i++) + "]", e,
                          f.mineralBiases.emplace_back(), lib);
            }
        }
    }
    FourFloats(r, "collectRange", f.collectRange);
    Clips(r, "drinkSounds", f.drinkSounds);
    Clips(r, "mineralSounds", f.mineralSounds);
    r.Sprites("low", f.low, true);
    r.Sprites("mid", f.mid, true);
    r.Sprites("high", f.high, true);
    r.Sprites("full", f.full, true);
    // These sets are optional as a whole, but one that is present must have all four lists. The
    // nested reader needs its own Finish, because the outer one checks only the keys of its own
    // object.
    for (auto [key, set] :
         {std::pair{"poisonDroplets", &f.poisonDroplets}, std::pair{"oilDroplets", &f.oilDroplets},
          std::pair{"oilSheen", &f.oilSheen}}) {
        if (!r.Has(key)) continue;
        ObjectReader d(r.Get(key), r.file(), r.Field(key), r.errors());
        if (!d.valid()) continue;
        d.Sprites("low", set->low, true);
        d.Sprites("mid", set->mid, true);
        d.Sprites("high", set->high, true);
        d.Sprites("full", set->full, true);
        d.Finish();
    }
    r.Sprites("minerals", f.minerals, true);
    r.Sprite("mycelium", f.mycelium, true);
    r.Sprite("saphire", f.saphire, true);
    CurveField(r, "spriteSize", f.spriteSize, lib);
    CurveField(r, "textSize", f.textSize, lib);
    CurveField(r, "textJuice", f.textJuice, lib);
    r.Float("posJuice", f.posJuice);
    r.Float("labelFontSize", f.labelFontSize);
    // Must stay last: a key not read by now is reported as unknown.
    r.Finish();
}

}  // namespace pk::content

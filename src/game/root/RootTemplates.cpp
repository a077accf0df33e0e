#include "game/root/RootTemplates.hpp"

#include <simdjson.h>
#include <memory>

#include "engine/math/Curve.hpp"
#include "engine/math/CurveJson.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/core/ContentJson.hpp"
#include "game/root/RootController.hpp"

namespace pk {
namespace {

// Width curves authored inline in a root record; kept for the life of the program, like the
// catalogue's own curves.
std::deque<AnimationCurve>& InlineCurves() {
    static std::deque<AnimationCurve> curves;
    return curves;
}

void ReadPoints(content::ObjectReader& r, std::vector<Vec3>& out) {
    if (!r.Has("points")) return r.Missing("points");
    simdjson::dom::array arr;
    if (r.Get("points").get_array().get(arr) || arr.size() == 0)
        return r.Error("points", "expected a non-empty array of [x, y] points");
    for (simdjson::dom::element p : arr) {
        float v[3] = {0.f, 0.f, 0.f};
        if (!content::ParseVec(p, v, 3) && !content::ParseVec(p, v, 2))
            return r.Error("points", "expected [x, y] or [x, y, z]");
        out.emplace_back(v[0], v[1], v[2]);
    }
}

void ReadRecord(content::ObjectReader& r, RootTemplateData& t) {
    r.Str("name", t.name, true);
    r.Bool("isAI", t.isAI);
    r.Bool("isRadicelle", t.isRadicelle);
    r.Bool("isAnimal", t.isAnimal);
    r.Bool("isHostile", t.isHostile);
    r.Bool("isGrub", t.isGrub);
    r.Bool("isPivot", t.isPivot);
    r.Vector2("turnFactor", t.turnFactor);
    r.Float("randomness", t.randomness);
    r.Int("maxLength", t.maxLength);
    r.Float("wiggleFrequency", t.wiggleFrequency);
    r.Float("wiggleStrength", t.wiggleStrength);
    r.Float("StepLength", t.StepLength);
    r.Float("autoSplitFrequency", t.autoSplitFrequency);
    r.Float("radicelleSplitFrequency", t.radicelleSplitFrequency);
    r.Colour("liveColor", t.liveColor);
    r.Colour("deadColor", t.deadColor);
    r.Float("maxHealth", t.maxHealth);
    if (t.maxHealth <= 0.f) r.Error("maxHealth", "must be above 0");
    r.Float("baseSpeed", t.baseSpeed);
    r.Float("maxTurnAngle", t.maxTurnAngle);
    r.Float("deceleration", t.deceleration);
    r.Float("minSpeed", t.minSpeed);
    r.Float("sproutAngle", t.sproutAngle);
    r.Bool("copyHealth", t.copyHealth);
    r.Bool("isHorizontalConstrained", t.isHorizontalConstrained);
    r.Vector2("horizontalConstraint", t.horizontalConstraint);
    r.Bool("isVerticalConstrained", t.isVerticalConstrained);
    r.Vector2("verticalConstraint", t.verticalConstraint);
    r.Bool("cannotDrink", t.cannotDrink);
    r.Float("waterDepletion", t.waterDepletion);
    r.Bool("canBreakRocks", t.canBreakRocks);
    r.Bool("seekMinerals", t.seekMinerals);
    r.Float("mineralMultiplier", t.mineralMultiplier);
    r.Float("poisonMultiplier", t.poisonMultiplier);
    r.Bool("circleCollect", t.circleCollect);
    r.Bool("doubleSprout", t.doubleSprout);
    std::int32_t mask = static_cast<std::int32_t>(t.raycastMask);
    r.Int("raycastMask", mask);
    t.raycastMask = static_cast<std::uint32_t>(mask);
    r.Float("widthMultiplier", t.widthMultiplier);
    if (r.Has("widthCurve")) {
        AnimationCurve curve;
        std::string why;
        if (ParseCurve(r.Get("widthCurve"), curve, why)) {
            InlineCurves().push_back(std::move(curve));
            t.widthCurve.name = t.name + ".widthCurve";
            t.widthCurve.curve = &InlineCurves().back();
        } else {
            r.Error("widthCurve", why);
        }
    }
    r.Int("sortingOrder", t.sortingOrder);
    ReadPoints(r, t.points);
    r.Clip("digSound", t.digSound);
    r.Clip("caveExitSound", t.caveExitSound);
    r.Clip("caveEnterSound", t.caveEnterSound);
    r.Str("subrootTemplate", t.subrootTemplate);
    r.Str("alternativeRootTemplate", t.alternativeRootTemplate);
    r.Str("radicelleTemplate", t.radicelleTemplate);
    r.Str("digFx", t.digFx.name);
    r.Str("soilEntryFX", t.soilEntryFX.name);
}

const RootTemplateData* FindByName(const std::deque<RootTemplateData>& all,
                                   const std::string& name) {
    for (const RootTemplateData& t : all)
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace

bool LoadRootTemplates(const std::string& file, std::deque<RootTemplateData>& out,
                       std::string& error) {
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (auto err = parser.load(file).get(doc)) {
        error = file + ": " + simdjson::error_message(err);
        return false;
    }
    content::Errors errors;
    std::deque<RootTemplateData> loaded;
    content::ObjectReader top(doc, file, "", errors);
    if (top.valid()) {
        top.Objects(
            "roots",
            [&](content::ObjectReader& r, std::size_t) { ReadRecord(r, loaded.emplace_back()); },
            true);
        top.Finish();
    } else {
        errors.Add(file, "", "expected an object with a \"roots\" array");
    }
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        RootTemplateData& t = loaded[i];
        auto resolve = [&](const std::string& name, const RootTemplateData*& ptr, const char* f) {
            if (name.empty()) return;
            ptr = FindByName(loaded, name);
            if (!ptr)
                errors.Add(file, "roots[" + std::to_string(i) + "]." + f,
                           "no root template \"" + name + "\"");
        };
        resolve(t.subrootTemplate, t.subroot, "subrootTemplate");
        resolve(t.alternativeRootTemplate, t.alternativeRoot, "alternativeRootTemplate");
        resolve(t.radicelleTemplate, t.radicelle, "radicelleTemplate");
    }
    if (!errors.list.empty()) {
        error = errors.list.front();
        return false;
    }
    // The records point at each other, so they move into `out` only as a whole (a deque keeps
    // them in place as it grows, but a moved-from deque's pointers would dangle).
    const std::size_t base = out.size();
    for (RootTemplateData& t : loaded) out.push_back(std::move(t));
    for (std::size_t i = base; i < out.size(); ++i) {
        RootTemplateData& t = out[i];
        t.subroot = t.subrootTemplate.empty() ? nullptr : FindByName(out, t.subrootTemplate);
        t.alternativeRoot = t.alternativeRootTemplate.empty()
                                ? nullptr
                                : FindByName(out, t.alternativeRootTemplate);
        t.radicelle = t.radicelleTemplate.empty() ? nullptr : FindByName(out, t.radicelleTemplate);
    }
    return true;
}

RootController* InstantiateRoot(const RootTemplateData& t, GameObject* parent) {
    RootController* made = nullptr;
    Template tmpl{t.name, [&t, &made](GameObject& obj) {
                      auto* line = obj.AddComponent<LineRenderer>();
                      line->useWorldSpace = false;
                      line->positions = t.points;
                      line->widthMultiplier = t.widthMultiplier;
                      if (const AnimationCurve* c = t.widthCurve.get()) line->widthCurve = *c;
                      line->sortingOrder = t.sortingOrder;

                      auto* r = obj.AddComponent<RootController>();
                      made = r;
                      r->lineR = line;
                      r->digSound = t.digSound.get();
                      r->caveExitSound = t.caveExitSound.get();
                      r->caveEnterSound = t.caveEnterSound.get();
                      r->isAI = t.isAI;
                      r->isRadicelle = t.isRadicelle;
                      r->isAnimal = t.isAnimal;
                      r->isHostile = t.isHostile;
                      r->isGrub = t.isGrub;
                      r->isPivot = t.isPivot;
                      r->turnFactor = t.turnFactor;
                      r->randomness = t.randomness;
                      r->maxLength = t.maxLength;
                      r->wiggleFrequency = t.wiggleFrequency;
                      r->wiggleStrength = t.wiggleStrength;
                      r->StepLength = t.StepLength;
                      r->autoSplitFrequency = t.autoSplitFrequency;
                      r->radicelleSplitFrequency = t.radicelleSplitFrequency;
                      r->liveColor = t.liveColor;
                      r->deadColor = t.deadColor;
                      r->maxHealth = t.maxHealth;
                      r->baseSpeed = t.baseSpeed;
                      r->maxTurnAngle = t.maxTurnAngle;
                      r->deceleration = t.deceleration;
                      r->minSpeed = t.minSpeed;
                      r->sproutAngle = t.sproutAngle;
                      r->copyHealth = t.copyHealth;
                      r->isHorizontalConstrained = t.isHorizontalConstrained;
                      r->horizontalConstraint = t.horizontalConstraint;
                      r->isVerticalConstrained = t.isVerticalConstrained;
                      r->verticalConstraint = t.verticalConstraint;
                      r->cannotDrink = t.cannotDrink;
                      r->waterDepletion = t.waterDepletion;
                      r->canBreakRocks = t.canBreakRocks;
                      r->seekMinerals = t.seekMinerals;
                      r->mineralMultiplier = t.mineralMultiplier;
                      r->poisonMultiplier = t.poisonMultiplier;
                      r->circleCollect = t.circleCollect;
                      r->doubleSprout = t.doubleSprout;
                      r->raycastMask = t.raycastMask;
                      r->subrootTemplate = t.subroot;
                      r->alternativeRootTemplate = t.alternativeRoot;
                      r->radicelleTemplate = t.radicelle;
                      r->digFx = t.digFx.get();
                      r->soilEntryFX = t.soilEntryFX.get();
                  }};
    Instantiate(tmpl, parent);
    return made;
}

}  // namespace pk

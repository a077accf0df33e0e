/*
 * Turns a root's content record into a scene object holding a line and a controller. The work sits
 * in a set-up function handed to a local Template, which Instantiate runs under the parent; the
 * controller it adds is passed back through a captured pointer.
 */
#include "game/root/RootTemplates.hpp"

#include "engine/math/Curve.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/root/RootController.hpp"

namespace pk {

RootController* InstantiateRoot(const RootTemplateData& t, GameObject* parent) {
    RootController* made = nullptr;
    // The record and the result pointer are captured by reference, so this template must not be
    // kept beyond the call.
    Template tmpl{t.name, [&t, &made](GameObject& obj) {
                      auto* line = obj.AddComponent<LineRenderer>();
                      line->useWorldSpace = false;
                      line->positions = t.points;
                      line->widthMultiplier = t.widthMultiplier;
                      // A record without a width curve leaves the line's own curve in place.
                      if (const AnimationCurve* c = t.widthCurve.get()) line->widthCurve = *c;
                      line->sortingOrder = t.sortingOrder;
                      line->outline = 1.f;  // one art pixel

                      auto* r = obj.AddComponent<RootController>();
                      made = r;
                      r->lineR = line;
                      r->digSound = t.digSound.get();
                      r->caveExitSound = t.caveExitSound.get();
                      r->caveEnterSound = t.caveEnterSound.get();
                      // Assigns just the RootTraits part of the controller; references and sounds
                      // are set one by one around it.
                      static_cast<RootTraits&>(*r) = t;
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

#include "game/root/RootTemplates.hpp"

#include "engine/math/Curve.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/root/RootController.hpp"

namespace pk {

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

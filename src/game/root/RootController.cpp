// A root's life: initialisation, hurting, and the end of its growth.
#include "game/root/RootController.hpp"

#include "engine/math/Mathf.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/ContentRoot.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/SFX.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootServices.hpp"

namespace pk {

RootController* RootController::MainRoot() const {
    return RootServices::MainRoot();
}

bool RootController::PlayerHolding() const {
    PlayerController* input = RootServices::Steering();
    return input && input->Holding;
}

int RootController::GetSkill(SkillId key) const {
    PlayerRecord* player = RootServices::Player();
    return player ? player->GetUpgrade(key) : 0;
}

bool RootController::AllSubRootsAreDead() const {
    for (const Ref<RootController>& sub : subRoots)
        if (sub && !sub->dead) return false;
    return true;
}

void RootController::Start() {
    // A creature body starts itself where its spawner placed it; roots are started by whoever
    // made them.
    if (isAnimal) Init(Random::onUnitCircle() * minSpeed);
}

// The extra capacity has to be added before Init, which fills health and derives thirst from
// maxHealth; skill level 3 adds 6.
void RootController::InitMain() {
    PlayerRecord* player = RootServices::Player();
    if (player && player->currentTree) subrootTemplate = player->currentTree->subRootTemplate;
    maxHealth += 2.f * static_cast<float>(GetSkill("waterCapacity"));
    Init(Vec2{0.f, -1.f} * baseSpeed);
}

void RootController::Init(Vec2 dir) {
    // Truncation gives 0 or 1 for a random value below 1, so sprouts made together need not share
    // the same growing frames in Tick.
    frameSkipper = static_cast<std::int32_t>(2.f * Random::value());
    if (lineR) {
        if (isAI)
            lineR->sortingOrder = isAnimal ? kOrderCreature : kOrderAI;
        else
            lineR->sortingOrder = isPivot ? kOrderMain : kOrderSteered;
    }
    // This limit counts body points, not distance: level 2 allows 90 before AddPoint starts
    // trimming the tail.
    if (isAnimal) maxLength = 50 + 20 * GetSkill("wormSize");
    // Split may already have thinned the line of a weak parent's sprout; UpdateWidth builds every
    // later width on this captured value.
    if (lineR) startWidthMultipler = lineR->widthMultiplier;
    oldVelocity = velocity = dir;
    lifetime += Random::value();
    leftHanded = Random::value() > 0.5f;

    if (!isAnimal) {
        // Every root of a run shares one frame, placed at the avatar's root offset.
        if (PlayerRecord* player = RootServices::Player())
            transform().SetPosition(player->RootOrigin());
        // Tested before isAI, so a radicelle that is also AI keeps this tiny health and the
        // baseSpeed set by SplitRadicelle.
        if (isRadicelle) {
            maxHealth = 0.1f;
            velocity = velocity.Normalized() * baseSpeed;
        } else if (isAI) {
            // Level 2 gives 0.6 health and speed 4; only the direction of the passed velocity
            // survives.
            const float lifespan = static_cast<float>(GetSkill("subRootsLifespan"));
            maxHealth = 0.4f + 0.1f * lifespan;
            baseSpeed = 3.f + 0.5f * lifespan;
            velocity = velocity.Normalized() * baseSpeed;
        }
    }
    // With copyHealth, Split has already handed over the parent's health, and refilling here would
    // undo that.
    if (!copyHealth) health = maxHealth;
    if (isPivot) maxTurnAngle = 90.f + 90.f * static_cast<float>(GetSkill("flexibility"));
    thirst = 0.25f * maxHealth;
    currentTurn = Random::Range(turnFactor.x, turnFactor.y) * Random::Sign();

    // The order matters: the points are copied from the line, whose first one AttachSprout moved
    // to the parent's tip, then the tip is read from them, and only then can the first step extend
    // the body.
    FillFromTemplate();
    if (!Positions.empty()) tipPosition = transform().TransformPoint(Positions.back());
    UpdateRootSegments(Time::deltaTime());
}

// Overlapping hurts do not add up: the newest time and colour replace the old, while the stronger
// damage and slowdown stay. Damage 0.2 arriving during 0.5 leaves 0.5, drained per second by Tick
// until the counter runs out.
void RootController::Hurt(float time, float dmg, float slow, Color c) {
    rootEffectColor = c;
    hurtCounter = time;
    hurtValue = Mathf::Max(hurtValue, dmg);
    speedMalus = Mathf::Max(speedMalus, slow);
}

void RootController::StopGrowth() {
    if (dead) return;
    dead = true;
    health = 0.f;
    if (lineR) {
        lineR->Simplify(0.01f);
        lineR->sortingOrder = kOrderDead;
    }
    // Leaving aliveRoots frees a place under the parent's cap in Split; the entry in subRoots
    // stays, so lengthTotal still counts this root.
    if (RootController* p = parent.get()) {
        auto& alive = p->aliveRoots;
        for (auto it = alive.begin(); it != alive.end(); ++it)
            if (it->get() == this) {
                alive.erase(it);
                break;
            }
    }
    if (isPivot) {
        if (RootRun* run = RootServices::Run()) run->StopGrowth();
        if (SFX* sfx = GM::Sfx()) sfx->SetReverbMix(0.f);
        StartRoutine(dieRoutine_, DieGradient());
        return;
    }
    SetEnabled(false);
    if (isRadicelle)
        StartRoutine(dieRoutine_, DieRadicelleGradient());
    else
        SetGradient(deadColor, deadColor, 0.5f);
}

}  // namespace pk

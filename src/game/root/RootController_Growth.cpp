// The per-frame growth of a root: health and speed bookkeeping while the player holds, steering of
// the tip, and the step that makes the next point.
#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/math/Random.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/MapValue.hpp"
#include "game/root/PlayerController.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootServices.hpp"

namespace pk {

void RootController::Tick() {
    RootController* main = MainRoot();
    if (dead || !main) return;
    const float dt = Time::deltaTime();

    // A creature far from the main root's tip that has nearly its full length waits unseen.
    if (isAnimal) {
        Vec2 toTip = transform().position().xy() - main->tipPosition.xy();
        if (toTip.SqrLength() > 4.f && length >= 0.7f * static_cast<float>(maxLength)) return;
    }
    // Everything but the main root grows every second frame; dt is not doubled for it, so
    // sprouts and creatures advance at half the rate of time.
    if (!isPivot) {
        if (frameSkipper != 0) {
            --frameSkipper;
            return;
        }
    }
    frameSkipper = 1;

    if (hurtCounter > 0.f) {
        hurtCounter -= dt;
        health -= dt * hurtValue;
    } else {
        hurtValue = 0.f;
    }

    if (PlayerHolding()) UpdateHeld(dt);

    if (health <= 0.f) {
        // A spent root waits for its sprouts: it only stops once none of them grows any more.
        if (!dead && AllSubRootsAreDead()) StopGrowth();
        return;
    }

    UpdateRootSegments(dt);
    if (dead) return;
    if (circleCollect) CheckIfCircleHasBeenCompleted();
    if (!isAnimal)
        if (RootCollection* collectibles = RootServices::Collectibles())
            collectibles->TryCollect(*this);
    if (dead) return;
    if (!isAI) {
        if (RootCreatures* insects = RootServices::Insects()) insects->CheckIfInWorm(*this);
        Color tip = rootEffectColor;
        if (speedBoost > 0.f) {
            tip = RootServices::Colors().mycelium;
            rootEffectColor = tip;
        }
        SetGradient(liveColor, deadColor, tip, healthFactorMax, healthFactor);
    } else {
        SetGradient(deadColor, thirst > 0.f ? RootServices::Colors().water : liveColor,
                    healthFactor);
    }
}

void RootController::UpdateHeld(float dt) {
    float drain = 1.f;
    if (isPivot)
        drain = waterDepletion * (0.5f - 0.025f * static_cast<float>(GetSkill("retention")));
    // A boosted root drinks from its boost instead of its health.
    if (!isAnimal && speedBoost <= 0.f) health -= drain * dt;
    thirst = Mathf::Max(thirst - 10.f * dt, 0.f);

    const float floor = (isPivot && GetSkill("comboBoost") > 0) ? 0.5f : 0.f;
    const float ceiling = isAnimal ? 100.f : 2.f;
    speedBoost = Mathf::Clamp(speedBoost - 2.f * dt, floor, ceiling);
    speedMalus = Mathf::Clamp(speedMalus - 2.f * dt, 0.f, 1.f);
    lifetime += dt;
    UpdateGradientTimes();
    if (velocity.Length() > minSpeed && !isAnimal)
        velocity -= velocity.Normalized() * dt * deceleration;
    UpdateWidth(dt);
    if (hurtCounter <= 0.f)
        rootEffectColor =
            isPivot ? RootServices::Colors().water : RootServices::Colors().waterClear;
}

void RootController::SteerHeld() {
    if (velocity.SqrLength() <= 0.01f) velocity = oldVelocity;
    if (velocity.SqrLength() > 0.01f) oldVelocity = velocity;

    if (isAI) {
        velocity = Mathf::Rotate(velocity, currentTurn);
        if (Random::value() < randomness)
            currentTurn = -Mathf::Sign(currentTurn) * Random::Range(turnFactor.x, turnFactor.y);
        return;
    }
    PlayerController* input = RootServices::Steering();
    Vec2 direction = input ? input->direction : Vec2{};
    Vec2 target = Mathf::Rotate(direction, drift) * baseSpeed;
    velocity = Mathf::RotateTowardsBy(velocity, target,
                                      maxTurnAngle * turnAngleModifier * Time::deltaTime());
    // In a cave the steering has no grip: the tip falls toward down whatever the player does.
    if (turnAngleModifier == 0.f)
        velocity = Mathf::RotateTowardsBy(velocity, Vec2{0.f, -1.f} * target.Length() * 0.8f,
                                          50.f * Time::deltaTime());
}

void RootController::UpdateRootSegments(float dt) {
    PlayerRecord* player = RootServices::Player();
    const bool creatureUnattended =
        isAnimal && player && player->currentState == PlayerControlState::NONE;
    if (PlayerHolding() || creatureUnattended)
        SteerHeld();
    else
        velocity *= 0.7f;  // let go: the root slows to a stop within a few frames

    if (velocity.SqrLength() <= 0.01f) return;  // a stopped root adds no point

    Vec3 p = NewSegmentPosition(dt);
    const Vec3 oldTip = tipPosition;
    turnAngleModifier = 1.f;
    soundMaterialModifier = 0.f;
    if (isPivot) {
        GroundLine(p);
        SweepTest(p, oldTip);
    }

    tipPosition = transform().TransformPoint(p);
    RootSoil* level = RootServices::Soil();
    const std::int32_t v = level ? level->InObstacle(tipPosition) : MapValue::Normal;
    SoilReactions(v, oldTip);
    SproutTimers(dt);
    if (!isAI) DigSound();
    AddPoint(p);
}

Vec2 RootController::ApplyConstraints(Vec2 v) const {
    auto clampComponent = [](Vec2 w, float Vec2::*axis, Vec2 bounds) {
        const float len = w.Length();
        if (w.*axis < bounds.x) {
            w.*axis = bounds.x;
            w = w.Normalized() * len;
        }
        if (w.*axis > bounds.y) {
            w.*axis = bounds.y;
            w = w.Normalized() * len;
        }
        return w;
    };
    if (isHorizontalConstrained) v = clampComponent(v, &Vec2::y, horizontalConstraint);
    if (isVerticalConstrained) v = clampComponent(v, &Vec2::x, verticalConstraint);
    return v;
}

Vec2 RootController::GetVelocityDelta(float dt) {
    const float boost =
        speedBoost > 0.f ? 3.f + 0.5f * static_cast<float>(GetSkill("wormSpeed")) : 1.f;
    const float strength =
        (isAI && !isAnimal) ? 0.5f + 0.1f * static_cast<float>(GetSkill("strength")) : 1.f;
    velocity = ApplyConstraints(velocity);
    Vec2 step = velocity * strength * (1.f - 0.8f * rockDeceleration) * StepLength *
                (boost - speedMalus + vigor()) / 1.5f * dt;
    step = Mathf::Rotate(step,
                         wiggleStrength * turnAngleModifier * std::sin(lifetime * wiggleFrequency));
    // Hard soil slows the step after the one that reached it.
    rockDeceleration = 0.f;
    return step;
}

Vec3 RootController::NewSegmentPosition(float dt) {
    Vec2 step = GetVelocityDelta(dt);
    length += step.Length();

    if (isHostile) {
        RootController* main = MainRoot();
        if (main && main->health > 0.f) {
            Vec2 toPrey = main->tipPosition.xy() - tipPosition.xy();
            if (toPrey.SqrLength() < 1.f) {
                // The chase runs in scene space; the body's points live in its own frame.
                Vec2 chase = Mathf::Rotate(toPrey.Normalized(),
                                           wiggleStrength * std::sin(lifetime * wiggleFrequency)) *
                             step.Length() * 3.5f;
                step = transform().WorldMatrix().Inverse().ApplyVector(chase);
            }
        }
    }
    const Vec3 last = Positions.empty() ? Vec3{} : Positions.back();
    return Vec3{last.x + step.x, last.y + step.y, last.z};
}

}  // namespace pk

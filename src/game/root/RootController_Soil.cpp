// Where the new tip meets the soil: the ground line, the sweep test against metal and the level's
// borders, the reactions to the map value under the tip, the sprout timers and the digging sound.
#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/ParticleBurst.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/MapValue.hpp"
#include "game/core/SFX.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootServices.hpp"

namespace pk {

void RootController::GroundLine(Vec3& p) const {
    // The main root never rises above the ground line: it retraces its own points instead.
    constexpr float kGround = 0.1f;
    if (p.y <= kGround || Positions.size() < 2) return;
    for (std::size_t i = Positions.size() - 1; i-- > 0;) {
        p = Positions[i];
        if (p.y <= kGround) return;
    }
}

void RootController::SweepTest(Vec3& p, Vec3 oldTip) {
    // The main root cannot enter metal (without the drill) nor the level's borders: the way from
    // the old tip to the new point is swept, and at the first such surface the root turns along
    // it and stops just off it.
    const Vec3 target = transform().TransformPoint(p);
    const float distance = (oldTip.xy() - target.xy()).Length();
    if (distance <= 0.f || velocity.SqrLength() <= 0.f) return;
    const bool drillMetal = GetSkill("drillMetal") >= 1;
    for (const RaycastHit& hit :
         Physics::RaycastAll(gameObject()->scene(), oldTip.xy(), velocity, distance, raycastMask)) {
        RootBarrier* o = hit.collider->gameObject()->GetComponent<RootBarrier>();
        if (!o || !o->StopsMainRoot(drillMetal)) continue;
        if (o->Holds(oldTip)) {
            // Already inside (it was placed or turned there): back out along the body.
            for (std::size_t i = Positions.size() >= 2 ? Positions.size() - 1 : 0; i-- > 0;) {
                p = Positions[i];
                if (!o->Holds(transform().TransformPoint(p))) break;
            }
        } else {
            const Vec2 tangent{-hit.normal.y, hit.normal.x};
            velocity = tangent * Mathf::Sign(Mathf::SignedAngle(hit.normal, velocity));
            const Vec2 off = hit.point + hit.normal * 0.02f;
            p = transform().InverseTransformPoint({off.x, off.y, target.z});
        }
        return;
    }
}

void RootController::SpawnDust(bool stoneTint) {
    if (!digFx) return;
    GameObject* parent = gameObject()->parent();
    GameObject* fx = Instantiate(*digFx, tipPosition, parent);
    if (!fx) return;
    if (auto* burst = fx->GetComponent<ParticleBurst>()) {
        // Thrown back the way the root came.
        const Vec2 back = velocity * -1.f;
        if (back.SqrLength() > 0.f)
            burst->directionDegrees = std::atan2(back.y, back.x) * Mathf::Rad2Deg;
        if (stoneTint)
            if (const DataLibrary* lib = GM::Library()) {
                burst->startColor = lib->Color.obstacleStone;
                burst->endColor = lib->Color.obstacleStone.WithAlpha(0.f);
            }
    }
}

void RootController::SoilReactions(std::int32_t v, Vec3 oldTip) {
    PlayerRecord* player = RootServices::Player();
    SFX* sfx = GM::Sfx();
    auto countDug = [&] {
        if (isPivot && player)
            player->drillMoneyCounter += (tipPosition.xy() - oldTip.xy()).Length();
    };
    auto sideTurn = [&] { velocity = Mathf::Rotate(velocity, leftHanded ? 15.f : -15.f); };
    const float drill = static_cast<float>(GetSkill("drill"));
    const bool drillMetal = GetSkill("drillMetal") >= 1;

    switch (v) {
        case MapValue::Dirt:
            soundMaterialModifier = -0.5f;
            countDug();
            if (!isPivot) sideTurn();
            rockDeceleration = 0.7f - 0.3f * drill;
            SpawnDust(false);
            break;
        case MapValue::Stone:
            soundMaterialModifier = -0.5f;
            countDug();
            if (!isPivot) sideTurn();
            rockDeceleration = 1.f - 0.1f * drill;
            SpawnDust(true);
            break;
        case MapValue::Metal:
            if (isPivot && !drillMetal) {
                soundMaterialModifier = -0.5f;
                countDug();
                rockDeceleration = 0.9f;
                SpawnDust(true);
            }
            if (!isPivot) velocity = Mathf::Rotate(velocity, 90.f);
            break;
        case MapValue::Air:
            soundMaterialModifier = -100.f;
            turnAngleModifier = 0.f;
            if (isPivot && previousObstacleValue != MapValue::Air) {
                if (sfx) {
                    sfx->SetReverbMix(1.f);
                    sfx->Play(caveEnterSound, 1.f, 1.f);
                }
                if (soilEntryFX) Instantiate(*soilEntryFX, tipPosition, gameObject()->parent());
            }
            break;
        default:
            break;
    }
    if (v != MapValue::Air && previousObstacleValue == MapValue::Air && isPivot) {
        if (sfx) {
            sfx->SetReverbMix(0.f);
            sfx->Play(caveExitSound, 1.f, 1.f);
        }
        if (soilEntryFX) Instantiate(*soilEntryFX, tipPosition, gameObject()->parent());
    }
    previousObstacleValue = v;
}

void RootController::SproutTimers(float dt) {
    if (autoSplitFrequency != 0.f) {
        autoSplit += dt;
        if (autoSplit >= autoSplitFrequency / static_cast<float>(GetSkill("sproutChance") + 1)) {
            if (doubleSprout) {
                Split(true, sproutAngle);
                Split(true, -sproutAngle);
            } else {
                Split(true, 0.f);
            }
            autoSplit = 0.f;
        }
    }
    if (isPivot && radicelleSplitFrequency != 0.f) {
        radicelleSplit += dt;
        if (radicelleSplit >= radicelleSplitFrequency) {
            SplitRadicelle();
            radicelleSplit = 0.f;
        }
    }
}

void RootController::DigSound() {
    if (length > soundCounter) {
        soundCounter += 0.05f;
        if (SFX* sfx = GM::Sfx())
            sfx->Play(
                digSound,
                speedBoost + Random::Range(0.5f, 1.f) + soundMaterialModifier + 0.5f * vigor(),
                1.f);
        // Now and then digging makes the root sprout; a boost makes it likelier.
        if (Random::value() > 0.99f - speedBoost / 3.f) Split(true, 0.f);
    }
}

}  // namespace pk

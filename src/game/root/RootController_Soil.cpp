// Where the new tip meets the soil: the ground line, the reactions to the map value under the tip,
// the sprout timers and the digging sound.
#include "engine/math/Mathf.hpp"
#include "engine/math/Random.hpp"
#include "game/core/SFX.hpp"
#include "game/level/Obstacle.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootServices.hpp"
#include "game/run/PlayerManager.hpp"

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

void RootController::SoilReactions(std::int32_t v, Vec3 oldTip) {
    PlayerManager* player = RootServices::Player();
    SFX* sfx = GM::Sfx();
    auto countDug = [&] {
        if (isPivot && player)
            player->drillMoneyCounter += (tipPosition.xy() - oldTip.xy()).Length();
    };
    auto sideTurn = [&] { velocity = Mathf::Rotate(velocity, leftHanded ? 15.f : -15.f); };
    const float drill = static_cast<float>(GetSkill("drill"));
    const bool drillMetal = GetSkill("drillMetal") >= 1;

    switch (v) {
        case Obstacle::Dirt:
            soundMaterialModifier = -0.5f;
            countDug();
            if (!isPivot) sideTurn();
            rockDeceleration = 0.7f - 0.3f * drill;
            break;
        case Obstacle::Stone:
            soundMaterialModifier = -0.5f;
            countDug();
            if (!isPivot) sideTurn();
            rockDeceleration = 1.f - 0.1f * drill;
            break;
        case Obstacle::Metal:
            if (isPivot && !drillMetal) {
                soundMaterialModifier = -0.5f;
                countDug();
                rockDeceleration = 0.9f;
            }
            if (!isPivot) velocity = Mathf::Rotate(velocity, 90.f);
            break;
        case Obstacle::Air:
            soundMaterialModifier = -100.f;
            turnAngleModifier = 0.f;
            if (isPivot && previousObstacleValue != Obstacle::Air && sfx) {
                sfx->SetReverbMix(1.f);
                sfx->Play(caveEnterSound, 1.f, 1.f);
            }
            break;
        default:
            break;
    }
    if (v != Obstacle::Air && previousObstacleValue == Obstacle::Air && isPivot && sfx) {
        sfx->SetReverbMix(0.f);
        sfx->Play(caveExitSound, 1.f, 1.f);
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

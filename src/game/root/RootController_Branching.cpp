// Sprouting: sub-roots that wander on their own, alternative sub-roots that follow the player's
// steering at an angle of their own, and the radicelles (hair roots) that fringe the main root.
// The timers, the dig sound and the collection rules ask for sprouts; every sprout is a root made
// from a template, started at its parent's tip and initialised as any root is.
#include <algorithm>
#include <string>

#include "engine/log/Log.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/math/Random.hpp"
#include "engine/render/LineRenderer.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootServices.hpp"
#include "game/root/RootTemplates.hpp"

namespace pk {
namespace {

// +1 or -1: positive when a uniform random value exceeds one half.
float SideAbove(float half) {
    return Random::value() > half ? 1.f : -1.f;
}

}  // namespace

void RootController::AttachSprout(RootController& sprout, bool countsAsAlive) {
    subRoots.push_back(&sprout);
    if (countsAsAlive) aliveRoots.push_back(&sprout);
    sprout.parent = this;
    // The sprout keeps its template's points but starts at this root's tip. Every root of a run
    // shares one frame, so the tip in this root's frame is the sprout's as well.
    if (LineRenderer* line = sprout.lineR) {
        const Vec3 tip = transform().InverseTransformPoint(tipPosition);
        if (line->positions.empty())
            line->positions.push_back(tip);
        else
            line->positions.front() = tip;
    }
}

void RootController::Split(bool force, float degrees) {
    if (!isPivot && GetSkill("subSubRoots") < 1) return;
    if (!subrootTemplate) return;
    if (Random::value() > (force ? 1.f : 0.5f)) return;

    // A sprout whose object is gone no longer grows: it holds no place under the cap.
    aliveRoots.erase(std::remove_if(aliveRoots.begin(), aliveRoots.end(),
                                    [](const Ref<RootController>& r) { return !r; }),
                     aliveRoots.end());
    PlayerRecord* player = RootServices::Player();
    const std::int32_t cap = player ? player->aliveRootsThreshold : 0;
    if (static_cast<std::int64_t>(aliveRoots.size()) > cap) {
        // Too many sprouts grow at once: the oldest gives way, and this attempt makes none.
        aliveRoots.front()->StopGrowth();
        return;
    }

    if (Random::value() < 0.05f * static_cast<float>(GetSkill("subPivotChance")) &&
        alternativeRootTemplate) {
        SplitAlternative();
        return;
    }

    RootController* sprout = InstantiateRoot(*subrootTemplate, gameObject());
    if (!sprout) return;
    if (degrees == 0.f) degrees = sprout->sproutAngle * SideAbove(0.5f);
    AttachSprout(*sprout, true);

    if (sprout->copyHealth) {
        sprout->health = health;
        sprout->maxHealth = maxHealth;
        // A weak parent makes a thin sprout.
        if (sprout->lineR && maxHealth > 0.f) sprout->lineR->widthMultiplier *= health / maxHealth;
    }

    Vec2 dir = Mathf::Rotate(velocity.Normalized(), degrees) * sprout->baseSpeed;
    if (seekMinerals) {
        RootCollection* field = RootServices::Collectibles();
        if (field && field->ClosestMineral() != Vec3{}) {
            const Vec3 target = field->ClosestMineral();
            LogInfo("sprout seeks the mineral at " + std::to_string(target.x) + ", " +
                    std::to_string(target.y));
            dir = (target - tipPosition).xy().Normalized();
        }
    }
    sprout->Init(dir);
}

void RootController::SplitAlternative() {
    if (!alternativeRootTemplate) return;
    RootController* sprout = InstantiateRoot(*alternativeRootTemplate, gameObject());
    if (!sprout) return;
    if (GetSkill("subPivotSprout") >= 1) sprout->subrootTemplate = subrootTemplate;
    // A whole 16 to 35 degrees off the player's direction, to either side.
    const float magnitude = static_cast<float>(Random::Range(-35, -15));
    sprout->drift = magnitude * (Random::value() >= 0.5f ? 1.f : -1.f);
    AttachSprout(*sprout, true);
    const float angle = sprout->sproutAngle * SideAbove(0.5f);
    sprout->Init(Mathf::Rotate(velocity.Normalized(), angle) * velocity.Length());
}

void RootController::SplitRadicelle() {
    const int level = GetSkill("radicelle");
    if (level < 1 || !radicelleTemplate) return;
    RootController* hair = InstantiateRoot(*radicelleTemplate, gameObject());
    if (!hair) return;
    // Radicelles never count toward the cap of living sprouts.
    AttachSprout(*hair, false);
    hair->baseSpeed = 0.7f + 0.3f * static_cast<float>(level);
    const float angle = 45.f * SideAbove(0.5f);
    hair->Init(Mathf::Rotate(velocity.Normalized(), angle) * velocity.Length());
}

}  // namespace pk

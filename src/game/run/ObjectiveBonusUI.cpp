/*
 * Animates one payout line in and out. Display brings it in and ends once the reward is typed;
 * Count takes it away and destroys its object, so it must come last.
 */
#include "game/run/ObjectiveBonusUI.hpp"

#include <cmath>
#include <numbers>

#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "game/ui/QuorUtil.hpp"

namespace pk {

namespace {
// Fast start, soft stop: t = 0.5 already gives about 0.71.
float SineOut(float t) {
    return std::sin(std::numbers::pi_v<float> * t / 2.f);
}
}  // namespace

Routine ObjectiveBonusUI::Display(std::string objectiveName, std::string objDesc,
                                  std::int32_t rewardValue) {
    for (TextRenderer* t : {title, description, reward})
        if (t) t->text.clear();
    rewardAmount = rewardValue;
    // The resting place, where the slide ends after starting 0.1 lower. The steps overlap: the
    // reward starts 0.3 seconds into the half-second slide.
    const Vec3 p = transform().localPosition;
    if (bkg) StartRoutine(QuorUtil::AlphaLerpRoutine(bkg, 0.f, 0.5f, 0.5f));
    StartRoutine(QuorUtil::Move(gameObject(), p - Vec3{0.f, 0.1f, 0.f}, p, 0.5f, SineOut));
    if (title) StartRoutine(QuorUtil::AppearText(title, std::move(objectiveName)));
    if (description) StartRoutine(QuorUtil::AppearText(description, std::move(objDesc)));
    co_await Seconds(0.3f);
    if (reward) co_await QuorUtil::AppearText(reward, "+" + std::to_string(rewardValue) + "$");
}

Routine ObjectiveBonusUI::Count() {
    for (TextRenderer* t : {title, description, reward})
        if (t) StartRoutine(QuorUtil::HideText(t));
    co_await QuorUtil::ScaleBopRoutine(gameObject(), 1.f, 1.1f, 0.2f, true);
    if (bkg) StartRoutine(QuorUtil::AlphaLerpRoutine(bkg, 0.5f, 0.f, 0.2f));
    const Vec3 p = transform().localPosition;
    co_await QuorUtil::Move(gameObject(), p, p + Vec3{0.f, 0.1f, 0.f}, 0.2f, SineOut);
    // Comes last, since it destroys the object this component sits on.
    Destroy(gameObject());
}

}  // namespace pk

/*
 * Runs position moves as coroutines that write the object's local position once a frame while a
 * progress value climbs from 0 to 1. The object is held through a Ref and tested again after every
 * wait, since it may be destroyed between frames.
 */
#include "game/ui/QuorTween.hpp"

#include "engine/math/Mathf.hpp"
#include "game/ui/Progress.hpp"

namespace pk {

Routine QuorTween::Move(GameObject* mover, Vec3 start, Vec3 target, float time) {
    return Move(mover, start, target, time, nullptr);
}

Routine QuorTween::Move(GameObject* mover, Vec3 start, Vec3 target, float time,
                        EasingFunction easing) {
    Ref<GameObject> obj(mover);
    // With a time of 0.5 and frames of 0.25, p takes 0 and 0.5, and reaching 1 leaves the loop.
    // The easing is therefore never asked for 1, and the line after the loop sets the exact
    // target.
    for (float p = 0.f; p < 1.f; p = AdvanceProgress(p, time)) {
        if (!obj) co_return;
        obj->transform().localPosition = Mathf::LerpVec3(start, target, easing ? easing(p) : p);
        co_await NextFrame();
    }
    if (obj) obj->transform().localPosition = target;
}

Routine QuorTween::Move(GameObject* mover, Vec3 start, GameObject* target, float time,
                        EasingFunction easing) {
    Ref<GameObject> obj(mover);
    Ref<GameObject> goal(target);
    for (float p = 0.f; p < 1.f; p = AdvanceProgress(p, time)) {
        if (!obj || !goal) co_return;
        // Both positions are local, so they are blended as if the two objects shared a parent.
        Vec3 to = goal->transform().localPosition;
        obj->transform().localPosition = Mathf::LerpVec3(start, to, easing ? easing(p) : p);
        co_await NextFrame();
    }
    if (obj && goal) obj->transform().localPosition = goal->transform().localPosition;
}

Routine QuorTween::MoveY(GameObject* mover, Vec3 startPos, float amount, AnimationCurve curve,
                         float time) {
    Ref<GameObject> obj(mover);
    Vec3 top = startPos + Vec3(0.f, amount, 0.f);
    for (float p = 0.f; p < 1.f; p = AdvanceProgress(p, time)) {
        if (!obj) co_return;
        // The curve gives the share of the height: 0.5 with an amount of 2 lifts by 1.
        obj->transform().localPosition = Mathf::LerpVec3(startPos, top, curve.Evaluate(p));
        co_await NextFrame();
    }
    if (obj) obj->transform().localPosition = startPos;
}

}  // namespace pk

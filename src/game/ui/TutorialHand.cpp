/*
 * Drives a hand that either loops a pointing animation at one spot or slides between two in a
 * coroutine. Both modes write the same position and sprite animator, so each one stops the slide
 * routine before it starts. The slide's still poses go through SetFrame, which also ends a
 * pointing animation left running.
 */
#include "game/ui/TutorialHand.hpp"

#include <cmath>

#include "engine/math/Mathf.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/GM.hpp"

namespace pk {

void TutorialHand::Point(Vec3 pos) {
    routine.Stop();
    // Must come before SetAnimation, which on an inactive object shows the first frame and starts
    // no loop.
    gameObject()->SetActive(true);
    transform().localPosition = pos;
    if (rend) rend->SetAnimation(pointAnimation);
}

void TutorialHand::Slide(Vec3 start, Vec3 end) {
    gameObject()->SetActive(true);
    routine.Stop();
    if (slideAnimation.size() < 3) return;  // not a slide without its three poses
    StartRoutine(routine, SlideLoop(start, end));
}

void TutorialHand::Hide() {
    routine.Stop();
    gameObject()->SetActive(false);
}

void TutorialHand::Still(std::size_t frame) {
    if (rend && frame < slideAnimation.size()) rend->SetFrame(slideAnimation[frame]);
}

Routine TutorialHand::SlideLoop(Vec3 start, Vec3 end) {
    for (;;) {
        // Pressed, it sweeps out fast and slows towards the end...
        Still(2);
        for (float t = 0.f; t < 1.f; t += Time::deltaTime()) {
            // A quarter sine wave: at t = 0.5 the hand has already covered about 71% of the way.
            transform().localPosition = Mathf::LerpVec3(start, end, std::sin(t * Mathf::PI / 2.f));
            co_await NextFrame();
        }
        Still(1);
        co_await Seconds(GM::AnimSpeed);
        // ...lifted, it drifts back smoothly.
        Still(0);
        for (float t = 0.f; t < 1.f; t += Time::deltaTime()) {
            // Half a cosine wave, slow at both ends: t = 0.25 gives about 15% of the way back, t =
            // 0.5 exactly half.
            transform().localPosition =
                Mathf::LerpVec3(end, start, (1.f - std::cos(Mathf::PI * t)) / 2.f);
            co_await NextFrame();
        }
        Still(1);
        co_await Seconds(GM::AnimSpeed);
    }
}

}  // namespace pk

#include "game/ui/OutlineFadeAnimation.hpp"

#include <cmath>

#include "engine/scene/Time.hpp"

namespace pk {

bool OutlineFadeAnimation::Drawn() const {
    const SpriteRenderer* r = spriteRenderer.get();
    return r && r->isActiveAndEnabled() && r->sprite;
}

void OutlineFadeAnimation::Restart() {
    timer = 0.f;
    if (SpriteRenderer* r = spriteRenderer.get()) r->color.a = min + 1.f / 3.f;
}

// The outline often sits on this very object, whose Update stops while it is hidden: showing it
// again starts the pulse over here.
void OutlineFadeAnimation::OnEnable() {
    Restart();
}

void OutlineFadeAnimation::Update() {
    if (!Drawn()) {
        Restart();
        return;
    }
    timer += Time::deltaTime();
    spriteRenderer->color.a = min + (std::sin(5.f * timer) + 1.f) / 3.f;
}

}  // namespace pk

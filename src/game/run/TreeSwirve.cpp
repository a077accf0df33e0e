/*
 * Sways an object around its parent's origin, phased by its world x.
 */
#include "game/run/TreeSwirve.hpp"

#include <cmath>
#include <numbers>

#include "engine/math/Random.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"

namespace pk {

void TreeSwirve::Start() {
    t = Random::value() * std::numbers::pi_v<float>;
}

void TreeSwirve::Update() {
    const float now = static_cast<float>(Time::time());
    float s = std::sin(now + transform().position().x);
    transform().localPosition = Vec3{-s * moveStrength, 0.f, 0.f};
    // Taken again because the slide above has just changed the world x the phase uses.
    s = std::sin(now + transform().position().x);
    transform().localRotation = s * rotateStrength;
}

}  // namespace pk

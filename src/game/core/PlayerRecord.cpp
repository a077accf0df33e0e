/*
 * Rounds the combo factor, derives the roots' origin from the avatar and resets the progress
 * tables.
 */
#include "game/core/PlayerRecord.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/QuorMath.hpp"

namespace pk {

void PlayerRecord::AddToCombo(float value) {
    // From 1, adding 0.125 scales to 112.5, a tie that goes to 1.12.
    comboMultiplier = QuorMath::RoundToPixel(comboMultiplier + value);
}

Vec3 PlayerRecord::Position() const {
    return avatar ? avatar->transform().position() : Vec3{};
}

Vec3 PlayerRecord::RootOrigin() const {
    return Position() + Vec3{0.f, rootOffset.y, 0.f};
}

void PlayerRecord::CreateFreshTables() {
    upgrades.Clear();
    buildings.Clear();
    buildings.Set("tree", 0);
}

}  // namespace pk

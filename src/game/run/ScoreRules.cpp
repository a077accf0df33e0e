// The run's score: the main root's length and the points collected.
#include <cmath>

#include "game/core/GM.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/ScoreRules.hpp"

namespace pk {

float ScoreRules::LengthBonus() {
    const PlayerRecord* player = GM::Player();
    return 5.f + 0.5f * static_cast<float>(player ? player->GetUpgrade("rootScore") : 0);
}

float ScoreRules::Score() {
    const PlayerManager* run = GM::Find<PlayerManager>();
    const RootController* root = run ? run->currentRoot.get() : nullptr;
    if (!root) return 0.f;
    float sum = root->lengthTotal() * LengthBonus() * 10.f + static_cast<float>(run->coins);
    // The divide and multiply keep the single-precision rounding the score always had.
    sum = sum / 100.f * 100.f;
    return std::trunc(sum);
}

}  // namespace pk

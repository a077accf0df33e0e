/*
 * Chooses which frames of the held species the avatar's animator plays. SetState picks a loop for
 * a lasting state, Throw plays the planting gesture outside the states, and both get their frames
 * through FramesOf.
 */
#include "game/run/PlayerAvatar.hpp"

#include "engine/assets/Assets.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/GM.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {

// The list's own frames win over a named animation. The result is empty when there are neither or
// the name is not found.
SpriteFrames FramesOf(const SpriteList& list) {
    if (!list.frames.empty()) return list.frames;
    if (!list.animation.empty())
        if (const auto* frames = Assets::Animation(list.animation)) return *frames;
    return {};
}

const TreeData* PlayerAvatar::Species() const {
    const PlayerRecord* player = GM::Player();
    return player ? player->currentTree : nullptr;
}

void PlayerAvatar::SetState(PlayerAvatarState state) {
    if (state == currentState_) return;
    currentState_ = state;
    const TreeData* species = Species();
    if (!rend || !species || state == PlayerAvatarState::Using) return;
    // Applied only when a state is drawn, so a fresh avatar keeps its original order until then.
    if (rend->rend) rend->rend->sortingOrder = sortingOrder;
    switch (state) {
        case PlayerAvatarState::Walking:
            rend->SetAnimation(FramesOf(species->walkAnim), walkSound, 4, 0);
            break;
        case PlayerAvatarState::Running:
            rend->SetAnimation(FramesOf(species->runAnim), walkSound, 2, 0);
            break;
        case PlayerAvatarState::Idle:
            rend->SetAnimation(FramesOf(species->idleAnim));
            break;
        case PlayerAvatarState::Using:
            break;
    }
}

// Leaves currentState_ alone. The run sets Idle before the throw and again when the root starts;
// that second call returns early, so the planted frames keep playing.
void PlayerAvatar::Throw() {
    const TreeData* species = Species();
    if (rend && species)
        rend->SetAnimation(FramesOf(species->plantAnim), FramesOf(species->plantedAnim));
}

}  // namespace pk

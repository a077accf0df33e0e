#pragma once

#include <cstdint>

#include "engine/scene/Component.hpp"
#include "game/ui/SpriteAnimator.hpp"

namespace pk {

class AudioClip;
struct SpriteList;
struct TreeData;

enum class PlayerAvatarState : std::int32_t { Walking = 0, Running = 1, Idle = 2, Using = 3 };

// The player's character above ground: the tree creature that throws the seed. Its frames are
// those of the species the player holds (PlayerManager::currentTree).
class PlayerAvatar : public Component {
  public:
    SpriteAnimator* rend = nullptr;
    float runThreshold = 1.f;
    const AudioClip* walkSound = nullptr;
    // Set while the avatar answers to the player; the run clears it whenever control changes.
    bool Control = false;
    // The drawing order of the walking, running and idle looks: in front of the ground strip.
    int sortingOrder = 120;

    // A fresh avatar is `Using`: it shows what it was dressed with until a state is set.
    PlayerAvatarState CurrentState() const { return currentState_; }
    // Nothing when `state` is the current one (its loop is not restarted); otherwise the
    // state's loop of the held species' frames.
    void SetState(PlayerAvatarState state);
    // The seed throw: the plant frames once, then the planted frames in a loop, silent.
    void Throw();

  private:
    const TreeData* Species() const;
    PlayerAvatarState currentState_ = PlayerAvatarState::Using;
};

// The frames of a content sprite list: its own list, or the atlas animation it names.
SpriteFrames FramesOf(const SpriteList& list);

}  // namespace pk

#pragma once

#include <vector>

#include "engine/assets/Sprite.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace pk {

class AudioClip;

using SpriteFrames = std::vector<const Sprite*>;

// Plays lists of sprites into a sprite renderer, one frame per GM::AnimSpeed seconds. It runs at
// most one animation: each SetAnimation replaces the running one. Turning the object off stops
// the animation; it does not come back by itself.
class SpriteAnimator : public Component {
  public:
    Ref<SpriteRenderer> rend;  // taken from the object when the component starts
    RoutineHandle animRoutine;

    // Plays `anim` once, then loops `next` (no `next`: loops `anim`). `sound` plays on each frame
    // whose count in its pass, plus `offset`, is a multiple of `frequency`.
    void SetAnimation(const SpriteFrames& anim, const SpriteFrames& next,
                      const AudioClip* sound = nullptr, int frequency = 100, int offset = 100);
    // Loops `anim`.
    void SetAnimation(const SpriteFrames& anim, const AudioClip* sound = nullptr,
                      int frequency = 100, int offset = 100);
    // Stops the animation and shows one still frame.
    void SetFrame(const Sprite* frame);

  protected:
    void Start() override;
    // The frame sound, through the sound-effect player at pitch 1 and volume 0.1.
    virtual void PlayFrameSound(const AudioClip* sound);

  private:
    Routine AnimationRoutine(SpriteFrames anim, SpriteFrames next, const AudioClip* sound,
                             int frequency, int offset);
    void FindRenderer();
};

}  // namespace pk

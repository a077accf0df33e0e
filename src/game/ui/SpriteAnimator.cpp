#include "game/ui/SpriteAnimator.hpp"

#include "engine/scene/GameObject.hpp"
#include "game/core/GM.hpp"
#include "game/core/SFX.hpp"

namespace pk {

namespace {
constexpr float kFrameSoundVolume = 0.1f;
}

void SpriteAnimator::Start() {
    FindRenderer();
}

void SpriteAnimator::FindRenderer() {
    if (!rend) rend = gameObject()->GetComponent<SpriteRenderer>();
}

void SpriteAnimator::SetAnimation(const SpriteFrames& anim, const SpriteFrames& next,
                                  const AudioClip* sound, int frequency, int offset) {
    FindRenderer();
    animRoutine.Stop();
    if (!gameObject()->activeInHierarchy()) {
        // Nothing runs on a hidden object; show the first frame so it appears right when shown.
        if (rend && !anim.empty()) rend->sprite = anim.front();
        return;
    }
    StartRoutine(animRoutine, AnimationRoutine(anim, next, sound, frequency, offset));
}

void SpriteAnimator::SetAnimation(const SpriteFrames& anim, const AudioClip* sound, int frequency,
                                  int offset) {
    SetAnimation(anim, anim, sound, frequency, offset);
}

void SpriteAnimator::SetFrame(const Sprite* frame) {
    FindRenderer();
    animRoutine.Stop();
    if (rend) rend->sprite = frame;
}

void SpriteAnimator::PlayFrameSound(const AudioClip* sound) {
    if (SFX* sfx = GM::Sfx()) sfx->Play(sound, 1.f, kFrameSoundVolume);
}

Routine SpriteAnimator::AnimationRoutine(SpriteFrames anim, SpriteFrames next,
                                         const AudioClip* sound, int frequency, int offset) {
    SpriteFrames current = std::move(anim);
    std::size_t index = 0;
    int t = 0;  // frames into the current pass
    for (;;) {
        if (index >= current.size()) {
            // The first list is used up: the follow-up takes over and loops from then on.
            if (!next.empty()) {
                current = std::move(next);
                next.clear();
            }
            index = 0;
            t = 0;
            if (current.empty()) co_return;  // nothing to show
        }
        const Sprite* frame = current[index++];
        if (rend) rend->sprite = frame;
        // A frequency of zero or less never sounds rather than dividing by zero.
        if (sound && frequency > 0 && (t + offset) % frequency == 0) PlayFrameSound(sound);
        ++t;
        co_await Seconds(GM::AnimSpeed);
    }
}

}  // namespace pk

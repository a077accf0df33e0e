/*
 * Plays one-shot effects and sets reverb through one shared source, doing nothing while none is
 * set.
 */
#include "game/core/SFX.hpp"

#include "engine/audio/AudioSource.hpp"

namespace pk {

void SFX::Play(const AudioClip* clip, float pitch, float volume) {
    if (!clip || !source) return;
    source->pitch = pitch;
    source->PlayOneShot(clip, volume);
}

void SFX::SetReverbMix(float mix) {
    if (source) source->reverbZoneMix = mix;
}

}  // namespace pk

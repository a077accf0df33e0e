#pragma once

#include "engine/scene/Component.hpp"

namespace pk {

class AudioClip;    // engine/audio
class AudioSource;  // engine/audio

// One-shot effects, all on one shared source: an effect's pitch holds for the sounds started
// after it until the next call sets another. The root's cave contact sets the source's reverb mix.
class SFX : public Component {
  public:
    AudioSource* source = nullptr;

    // Nothing for no clip; otherwise sets the source's pitch and plays the clip once at `volume`.
    void Play(const AudioClip* clip, float pitch = 1.f, float volume = 1.f);
    void SetReverbMix(float mix);
};

}  // namespace pk

#pragma once

#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"

namespace pk {

class AudioMixerGroup;  // engine/audio
class AudioSource;      // engine/audio

// Music and the two volume settings. The three tracks loop side by side all the time; changing
// the music cross-fades their volumes over a second.
class AudioManager : public Component {
  public:
    AudioMixerGroup* musicMixer = nullptr;  // its mixer exposes "musicVolume"
    AudioMixerGroup* sfxMixer = nullptr;    // its mixer exposes "sfxVolume"
    AudioSource* musicWorld = nullptr;
    AudioSource* musicGround = nullptr;
    AudioSource* musicShop = nullptr;
    RoutineHandle routine;

    // 20 * log10(max(value, 0.0001)) dB: 1 gives 0 dB, 0 gives -80 dB.
    void SetVolumeSFX(float value);
    void SetVolumeMusic(float value);
    static float VolumeToDecibels(float value);

    void TransitionToGround();
    void TransitionToWorld();
    void TransitionToShop();
    // Stops the running cross-fade and starts one to `audioSource`, muting the two others from
    // wherever their volumes are.
    void TransitionMusic(AudioSource* audioSource, AudioSource* muteSourceA,
                         AudioSource* muteSourceB);

  private:
    Routine Fade(AudioSource* target, AudioSource* a, AudioSource* b);
};

}  // namespace pk

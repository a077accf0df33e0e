#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/scene/Component.hpp"

namespace pk {

// A sound source on a scene object. Its fields are plain values the game sets at any time; they
// reach the mixer when the source plays and after every frame's late update, so a fade written
// by a routine is heard from the next frame on.
//
// Play() plays `clip` as the source's own voice (restarting it if it already plays);
// PlayOneShot() layers a clip on top of whatever plays. A one-shot keeps the pitch the source had
// when it started, and follows the source's volume, reverb send and output group. Stop() silences
// both. The source stops when its object is disabled or destroyed.
class AudioSource : public Component {
  public:
    AudioSource();
    ~AudioSource() override;

    const AudioClip* clip = nullptr;
    float volume = 1.f;         // 0 to 1
    float pitch = 1.f;          // playback speed; 2 plays an octave up in half the time
    bool loop = false;          // for Play()
    float reverbZoneMix = 0.f;  // send to the mixer's room, 0 to 1
    bool playOnAwake = false;   // plays `clip` when the source becomes live
    AudioMixerGroup* outputAudioMixerGroup = nullptr;  // none: Master of the main mixer

    void Play();
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.f);
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip of the source's own voice.
    float time() const;

    // Sends the fields to the mixer now (the late update does it every frame).
    void ApplyParameters();

    // The mixer this source plays through: its group's, or the main one.
    AudioMixer& mixer() const;

  protected:
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    VoiceParams Params() const;

    std::uint64_t ownerId_;
    VoiceId voice_ = 0;
    AudioMixer* mixerUsed_ = nullptr;  // where this source's voices were started
};

}  // namespace pk

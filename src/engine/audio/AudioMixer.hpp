#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/Reverb.hpp"

namespace pk {

class AudioMixer;

// A bus of the mixer with one exposed volume parameter in decibels. "Music" exposes "musicVolume"
// and "SFX" exposes "sfxVolume"; both feed "Master".
class AudioMixerGroup {
  public:
    const std::string& name() const { return name_; }
    const std::string& volumeParameter() const { return parameter_; }
    AudioMixer* audioMixer() const { return mixer_; }

  private:
    friend class AudioMixer;
    AudioMixer* mixer_ = nullptr;
    std::string name_;
    std::string parameter_;
    float volumeDb_ = 0.f;
    int index_ = 0;
};

using VoiceId = std::uint64_t;

// What a playing voice is asked to do; `volume` is the voice's own gain before its group's.
struct VoiceParams {
    float volume = 1.f;
    float pitch = 1.f;
    float reverbSend = 0.f;  // 0 dry only, 1 full send to the room
    bool loop = false;
    const AudioMixerGroup* group = nullptr;  // none: straight to Master
};

// The software mixer: float stereo at 48 kHz, rendered in buffers of 512 frames by the audio
// device's callback, or by anyone holding a buffer (tests, the headless runner, the WAV renderer).
//
// Voices read their clip at a fractional position advanced by the pitch, with linear
// interpolation between neighbouring frames. Each voice's gain (its volume times its group's and
// Master's) moves linearly across a buffer toward its new value, so fades and volume steps made
// once per game frame do not crackle. The wet room is fed by each voice's reverb send; the sum
// passes a soft clip so a pile of effects saturates gently instead of wrapping.
//
// Every public method is safe to call from the game thread while the device renders: the state
// sits behind one mutex that the render holds for the length of a buffer.
class AudioMixer {
  public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;
    static constexpr int kBufferFrames = 512;
    static constexpr int kDefaultMaxVoices = 32;
    // Below this a pitch is not heard: such a voice is not started. The dig sound in a cave gets
    // a pitch far below zero on purpose, and in hard soil it can come close to zero; slowed ten
    // times its grain is a sub-audible rumble that would only hold voices for seconds.
    static constexpr float kMinPitch = 0.1f;
    static constexpr float kMaxPitch = 8.f;
    static constexpr float kMinDb = -80.f;
    static constexpr float kMaxDb = 20.f;

    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The game's mixer, the one the audio device plays.
    static AudioMixer& Main();

    // gain = 10^(dB / 20).
    static float DecibelsToGain(float dB);

    AudioMixerGroup* FindGroup(const std::string& name);
    AudioMixerGroup* master() { return &groups_[0]; }
    // Exposed parameters by name ("musicVolume", "sfxVolume", "masterVolume"); false when there is
    // no such parameter. Values are clamped to [-80, 20] dB.
    bool SetFloat(const std::string& parameter, float dB);
    bool GetFloat(const std::string& parameter, float& dB) const;

    // At most this many voices sound at once. A new voice over the cap takes the place of the
    // oldest voice that does not loop; when every voice loops (music) the new one is refused.
    void SetMaxVoices(int n);
    int maxVoices() const;
    void SetReverb(float roomSize, float damping, float wet);

    // Starts a voice; 0 when refused (no clip, an inaudible pitch, or the cap full of loops).
    // `owner` groups the voices of one source so they can be updated or stopped together;
    // `oneShot` voices keep the pitch they started with and take their owner's volume times
    // `volumeScale` on UpdateOwner.
    VoiceId Play(const AudioClip* clip, const VoiceParams& params, std::uint64_t owner = 0,
                 bool oneShot = false, float volumeScale = 1.f);
    // Changes a playing voice (its clip's read position is kept).
    void SetParams(VoiceId id, const VoiceParams& params);
    // Volume, send and group of every one-shot voice of `owner`.
    void UpdateOwner(std::uint64_t owner, float volume, float reverbSend,
                     const AudioMixerGroup* group);
    // Stopped voices fade out over the next buffer, and read as stopped at once.
    void Stop(VoiceId id);
    void StopOwner(std::uint64_t owner);
    void StopAll();
    bool IsPlaying(VoiceId id) const;
    // Seconds into its clip of a playing voice (0 when not playing).
    float VoiceTime(VoiceId id) const;
    int activeVoices() const;

    // While paused the mixer renders silence and nothing advances (focus loss, background).
    void SetPaused(bool paused);
    bool paused() const;

    // Mixes `frames` interleaved stereo frames into `out` (overwriting it).
    void Render(float* out, int frames);

  private:
    struct Voice {
        VoiceId id = 0;
        std::uint64_t owner = 0;
        std::shared_ptr<const AudioClip> keep;  // keeps a shared clip alive while it sounds
        const AudioClip* clip = nullptr;
        double position = 0.0;  // in clip frames (a stream's: from the stream's start)
        VoiceParams params;
        float volumeScale = 1.f;
        bool oneShot = false;
        bool stopping = false;
        bool ended = false;
        bool fresh = true;  // starts at its gain instead of ramping up to it
        float gain = 0.f;   // gain applied at the end of the previous buffer
        float send = 0.f;
    };

    float GroupGain(const AudioMixerGroup* g) const;
    AudioMixerGroup* FindParameter(const std::string& parameter);
    const AudioMixerGroup* FindParameter(const std::string& parameter) const;
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    int CountActive() const;
    void MixVoice(Voice& v, float* out, float* send, int frames);
    template <class Sample>
    void MixFrames(Voice& v, const Sample* data, float* out, float* send, int frames, double step,
                   float g0, float dg, float s0, float ds);
    void MixStream(Voice& v, AudioRing& ring, float* out, float* send, int frames, double step,
                   float g0, float dg, float s0, float ds);
    void RenderChunk(float* out, int frames);

    mutable std::mutex mutex_;
    std::deque<AudioMixerGroup> groups_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    int maxVoices_ = kDefaultMaxVoices;
    bool paused_ = false;
    Reverb reverb_;
    int reverbIdleFrames_ = 0;  // frames since the last non-zero send
    std::vector<float> sendBuffer_;
};

}  // namespace pk

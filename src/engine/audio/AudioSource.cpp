/*
 * Turns a source's fields into voices on a mixer. Play and PlayOneShot start voices under the
 * source's owner id, and ApplyParameters sends later field changes on to them. mixerUsed_
 * remembers where the voices were started, so stops and queries still reach them after the output
 * group has been changed.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>
#include <atomic>

namespace pk {

namespace {
std::atomic<std::uint64_t> nextOwner{1};
}

AudioSource::AudioSource() : ownerId_(nextOwner++) {}

AudioSource::~AudioSource() {
    if (mixerUsed_) mixerUsed_->StopOwner(ownerId_);
}

AudioMixer& AudioSource::mixer() const {
    if (outputAudioMixerGroup && outputAudioMixerGroup->audioMixer())
        return *outputAudioMixerGroup->audioMixer();
    return AudioMixer::Main();
}

VoiceParams AudioSource::Params() const {
    VoiceParams p;
    p.volume = std::clamp(volume, 0.f, 1.f);
    p.pitch = pitch;
    p.reverbSend = std::clamp(reverbZoneMix, 0.f, 1.f);
    p.loop = loop;
    p.group = outputAudioMixerGroup;
    return p;
}

void AudioSource::Play() {
    AudioMixer& m = mixer();
    // The old voice is stopped on the mixer that started it, which may no longer be m.
    if (mixerUsed_ && voice_) mixerUsed_->Stop(voice_);
    mixerUsed_ = &m;
    voice_ = m.Play(clip, Params(), ownerId_, false);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    AudioMixer& m = mixer();
    if (mixerUsed_ && mixerUsed_ != &m) mixerUsed_->StopOwner(ownerId_);
    mixerUsed_ = &m;
    VoiceParams p = Params();
    volumeScale = std::max(0.f, volumeScale);
    // The scale is applied here for the start and also handed to the voice, because UpdateOwner
    // later works the volume out afresh from the source's own.
    p.volume *= volumeScale;
    p.loop = false;
    m.Play(oneShot, p, ownerId_, true, volumeScale);
}

void AudioSource::Stop() {
    if (mixerUsed_) mixerUsed_->StopOwner(ownerId_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    return mixerUsed_ && voice_ && mixerUsed_->IsPlaying(voice_);
}

float AudioSource::time() const {
    return mixerUsed_ && voice_ ? mixerUsed_->VoiceTime(voice_) : 0.f;
}

void AudioSource::ApplyParameters() {
    if (!mixerUsed_) return;
    VoiceParams p = Params();
    if (voice_) mixerUsed_->SetParams(voice_, p);
    mixerUsed_->UpdateOwner(ownerId_, p.volume, p.reverbSend, p.group);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::LateUpdate() {
    ApplyParameters();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace pk

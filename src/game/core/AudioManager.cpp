/*
 * Sets mixer levels in decibels and cross-fades the music tracks. The named transitions just
 * choose which source rises and which two fall; TransitionMusic starts Fade on the shared handle,
 * and Fade adjusts the sources once a frame. Fades act on the sources and settings on the mixers,
 * so neither overwrites the other.
 */
#include "game/core/AudioManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/scene/Time.hpp"

namespace pk {

float AudioManager::VolumeToDecibels(float value) {
    // The floor keeps log10 away from zero, where it is minus infinity. A value of 0.5 gives about
    // -6 dB.
    return 20.f * std::log10(std::max(value, 0.0001f));
}

void AudioManager::SetVolumeSFX(float value) {
    if (sfxMixer && sfxMixer->audioMixer())
        sfxMixer->audioMixer()->SetFloat("sfxVolume", VolumeToDecibels(value));
}

void AudioManager::SetVolumeMusic(float value) {
    if (musicMixer && musicMixer->audioMixer())
        musicMixer->audioMixer()->SetFloat("musicVolume", VolumeToDecibels(value));
}

void AudioManager::TransitionToGround() {
    TransitionMusic(musicGround, musicWorld, musicShop);
}

void AudioManager::TransitionToWorld() {
    TransitionMusic(musicWorld, musicGround, musicShop);
}

void AudioManager::TransitionToShop() {
    TransitionMusic(musicShop, musicWorld, musicGround);
}

void AudioManager::TransitionMusic(AudioSource* audioSource, AudioSource* muteSourceA,
                                   AudioSource* muteSourceB) {
    StartRoutine(routine, Fade(audioSource, muteSourceA, muteSourceB));
}

// The target rises linearly from 0 while the others ease toward silence from wherever they are,
// so a fade started mid-way takes over without a jump in the muted tracks.
Routine AudioManager::Fade(AudioSource* target, AudioSource* a, AudioSource* b) {
    Ref<AudioSource> tr(target), ar(a), br(b);
    float t = 0.f;
    while (t < 1.f) {
        if (tr) tr->volume = t;
        // Takes away the share t of what is left: at t = 0.1 a volume of 0.5 becomes 0.45. The
        // first pass has t = 0 and changes nothing here.
        if (ar) ar->volume = ar->volume + (0.f - ar->volume) * t;
        if (br) br->volume = br->volume + (0.f - br->volume) * t;
        co_await NextFrame();
        t += Time::deltaTime();
    }
    // The loop ends once t reaches 1 without writing that step, so the final volumes are set
    // exactly here.
    if (tr) tr->volume = 1.f;
    if (ar) ar->volume = 0.f;
    if (br) br->volume = 0.f;
}

}  // namespace pk

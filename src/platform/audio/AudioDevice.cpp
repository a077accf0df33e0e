#include "platform/audio/AudioDevice.hpp"

#include <SDL.h>

#include <string>

#include "engine/log/Log.hpp"

namespace pk::platform {

namespace {

SDL_AudioDeviceID device = 0;
AudioMixer* playing = nullptr;
bool startedSubsystem = false;  // whether Close should shut SDL's audio down again

void Callback(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(user);
    mixer->Render(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

}  // namespace

bool AudioDevice::Open(AudioMixer& mixer) {
    if (device) Close();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LogWarning(std::string("no audio: ") + SDL_GetError());
            return false;
        }
        startedSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = AudioMixer::kBufferFrames;
    want.callback = Callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        LogWarning(std::string("no audio device: ") + SDL_GetError());
        if (startedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedSubsystem = false;
        return false;
    }
    playing = &mixer;
    mixer.SetPaused(false);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioDevice::Close() {
    if (!device) return;
    SDL_CloseAudioDevice(device);  // waits for a callback in progress
    device = 0;
    playing = nullptr;
    if (startedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    startedSubsystem = false;
}

bool AudioDevice::isOpen() {
    return device != 0;
}

void AudioDevice::SetPaused(bool paused) {
    if (playing) playing->SetPaused(paused);
    if (device) SDL_PauseAudioDevice(device, paused ? 1 : 0);
}

}  // namespace pk::platform

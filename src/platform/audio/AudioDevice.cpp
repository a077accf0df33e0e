#include "platform/audio/AudioDevice.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/log/Log.hpp"
#include "engine/log/StateDump.hpp"

namespace pk::platform {

namespace {

SDL_AudioDeviceID device = 0;
AudioMixer* playing = nullptr;
bool startedSubsystem = false;  // whether Close should shut SDL's audio down again
// Frames the output has asked for since the device opened. In a browser it asks for none until
// the page's first touch or click lets sound start.
std::atomic<std::int64_t> rendered{0};
// The loudest sample played since the device opened (written by the callback alone).
std::atomic<float> loudest{0.f};

void Callback(void* user, Uint8* stream, int bytes) {
    auto* mixer = static_cast<AudioMixer*>(user);
    const int frames = bytes / int(2 * sizeof(float));
    mixer->Render(reinterpret_cast<float*>(stream), frames);
    rendered += frames;
    const float* samples = reinterpret_cast<const float*>(stream);
    float peak = loudest.load(std::memory_order_relaxed);
    for (int i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::fabs(samples[i]));
    loudest.store(peak, std::memory_order_relaxed);
}

// The state dump's "audio": whether a device plays, how far and how loud it has played.
StateSection audioSection{"audio", [] {
                              JsonValue o = JsonValue::MakeObject();
                              o.Set("open", device != 0);
                              o.Set("framesPlayed", rendered.load());
                              o.Set("loudest", loudest.load());
                              return o;
                          }};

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
    rendered = 0;
    loudest = 0.f;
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

#pragma once

#include "engine/audio/AudioMixer.hpp"

namespace pk::platform {

// The sound card: plays a mixer through SDL's default output, float stereo at 48 kHz in buffers
// of 512 frames, the mixer rendering each buffer in SDL's audio callback. SDL converts when the
// hardware wants another format, so the mixer always works at its own.
class AudioDevice {
  public:
    // False when there is no usable output (the reason is logged); the game then runs silent and
    // everything else works as before.
    static bool Open(AudioMixer& mixer = AudioMixer::Main());
    static void Close();
    static bool isOpen();
    // Focus loss or the app going to the background: the device stops asking for audio and the
    // voices wait where they are; resuming carries on from there.
    static void SetPaused(bool paused);
};

}  // namespace pk::platform

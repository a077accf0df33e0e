#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/OfflineAudio.hpp"
#include "platform/audio/AudioDevice.hpp"

namespace pk {
namespace {

bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Runs under SDL's dummy audio driver (the test environment sets it): a real device thread that
// calls the mixer from its callback, without a sound card.
TEST(AudioDevice, TheCallbackPlaysTheMixerAndPauseHoldsIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // unless the run chose a driver
    AudioMixer mixer;
    if (!platform::AudioDevice::Open(mixer)) GTEST_SKIP() << "no audio driver (see the log)";
    auto clip = std::make_shared<AudioClip>("short", 1, std::vector<float>(2400, 0.1f));  // 50 ms
    VoiceId id = mixer.Play(clip.get(), VoiceParams{});
    EXPECT_TRUE(WaitFor([&] { return !mixer.IsPlaying(id); }, 10.0));

    platform::AudioDevice::SetPaused(true);
    VoiceId held = mixer.Play(clip.get(), VoiceParams{});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(mixer.IsPlaying(held));
    EXPECT_FLOAT_EQ(mixer.VoiceTime(held), 0.f);
    platform::AudioDevice::SetPaused(false);
    EXPECT_TRUE(WaitFor([&] { return !mixer.IsPlaying(held); }, 10.0));
    platform::AudioDevice::Close();
    EXPECT_FALSE(platform::AudioDevice::isOpen());
}

// The game's start: the device plays while the workers are still rendering the loop it was
// asked to play; the loop waits at its start, then plays once its frames are there.
TEST(AudioDevice, ALoopStartedWhileItRendersPlaysOnceReady) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioMixer mixer;
    ASSERT_TRUE(Audio::Load(PELKIRA_CONTENT_DIR));
    if (!platform::AudioDevice::Open(mixer)) {
        Audio::Unload();
        GTEST_SKIP() << "no audio driver (see the log)";
    }
    const AudioClip* above = Audio::Clip("above");
    ASSERT_TRUE(above);
    VoiceParams p;
    p.loop = true;
    p.group = mixer.FindGroup("Music");
    VoiceId id = mixer.Play(above, p);
    ASSERT_NE(id, 0u);
    if (!above->ready()) {
        EXPECT_FLOAT_EQ(mixer.VoiceTime(id), 0.f);
    }
    Audio::WaitForMusic();
    EXPECT_TRUE(WaitFor([&] { return mixer.VoiceTime(id) > 0.05f; }, 10.0));
    EXPECT_TRUE(mixer.IsPlaying(id));
    platform::AudioDevice::Close();
    Audio::Unload();
}

TEST(OfflineAudio, AdvancesByGameTimeCarryingFractions) {
    AudioMixer mixer;
    OfflineAudio offline(mixer, true);
    auto clip = std::make_shared<AudioClip>("tone", 1, std::vector<float>(4800, 0.5f));  // 0.1 s
    VoiceId id = mixer.Play(clip.get(), VoiceParams{});
    for (int frame = 0; frame < 8; ++frame) offline.Advance(1.0 / 90.0);  // 0.0889 s
    EXPECT_TRUE(mixer.IsPlaying(id));
    for (int frame = 0; frame < 2; ++frame) offline.Advance(1.0 / 90.0);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(offline.framesRendered(), 5333);  // 10 / 90 s, fractions carried, not dropped
    ASSERT_EQ(offline.recorded().size(), 2u * 5333u);
    EXPECT_FLOAT_EQ(offline.recorded()[2 * 4799], 0.5f);
    EXPECT_EQ(offline.recorded()[2 * 4800], 0.f);
}

}  // namespace
}  // namespace pk

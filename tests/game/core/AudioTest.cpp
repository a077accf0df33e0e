/*
 * Checks volume settings, music cross-fades and the shared sound effect source without listening
 * to any output. Fades are routines of AudioManager that advance once per Scene::Step, so a fixed
 * frame time makes volumes predictable after a given number of frames. Each transition runs its
 * first step inside the call and replaces the fade already under way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/AudioManager.hpp"
#include "game/core/SFX.hpp"

namespace pk {
namespace {

// Ninety of these steps make up the one second a fade lasts.
constexpr float kDt = 1.f / 90.f;

TEST(AudioManager, VolumeSettingsInDecibels) {
    Scene scene;
    auto* am = scene.CreateObject("Audio")->AddComponent<AudioManager>();
    am->musicMixer = AudioMixer::Main().FindGroup("Music");
    am->sfxMixer = AudioMixer::Main().FindGroup("SFX");
    ASSERT_NE(am->musicMixer, nullptr);
    ASSERT_NE(am->sfxMixer, nullptr);
    struct Case {
        float value;
        float dB;
    };
    // The scale is 20 * log10(value): 0.5 gives -6.02 and 0.1 gives -20. It reaches -80 at 0.0001,
    // which is also the result for zero and negatives, where the logarithm has no value.
    for (Case c : {Case{0.f, -80.f}, Case{-1.f, -80.f}, Case{1.f, 0.f}, Case{0.5f, -6.0206f},
                   Case{0.0001f, -80.f}, Case{0.1f, -20.f}}) {
        am->SetVolumeMusic(c.value);
        am->SetVolumeSFX(c.value);
        // A start value outside the expected range shows that GetFloat really wrote something.
        float music = 99.f, sfx = 99.f;
        ASSERT_TRUE(AudioMixer::Main().GetFloat("musicVolume", music));
        ASSERT_TRUE(AudioMixer::Main().GetFloat("sfxVolume", sfx));
        EXPECT_NEAR(music, c.dB, 1e-3f) << c.value;
        EXPECT_NEAR(sfx, c.dB, 1e-3f) << c.value;
    }
    // The main mixer is shared between tests, so it is left at 0 dB.
    am->SetVolumeMusic(1.f);
    am->SetVolumeSFX(1.f);
}

struct MusicFixture : ::testing::Test {
    Scene scene;
    AudioManager* am = nullptr;
    AudioSource *world = nullptr, *ground = nullptr, *shop = nullptr;

    void SetUp() override {
        Time::Reset();
        Time::SetFixedFrameTime(true, kDt);
        GameObject* o = scene.CreateObject("Music");
        am = o->AddComponent<AudioManager>();
        world = scene.CreateObject("world", o)->AddComponent<AudioSource>();
        ground = scene.CreateObject("ground", o)->AddComponent<AudioSource>();
        shop = scene.CreateObject("shop", o)->AddComponent<AudioSource>();
        am->musicWorld = world;
        am->musicGround = ground;
        am->musicShop = shop;
        // The world track starts as the only audible one, the state from which the fades depart.
        world->volume = 1.f;
        ground->volume = 0.f;
        shop->volume = 0.f;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kDt);
    }
};

TEST_F(MusicFixture, CrossFadeEndsOnTheTargetAfterOneSecond) {
    am->TransitionToGround();
    EXPECT_EQ(ground->volume, 0.f);  // the first step runs at once
    EXPECT_EQ(world->volume, 1.f);
    // Half a second in, the target has risen linearly to about 0.5. The world track is multiplied
    // by (1 - t) again each frame, so it falls much faster.
    Frames(45);
    EXPECT_GT(ground->volume, 0.4f);
    EXPECT_LT(ground->volume, 0.6f);
    EXPECT_LT(world->volume, 0.1f);  // eased down from its current volume every frame
    // With 105 frames in all the fade is past its end, so the volumes must be exact and not merely
    // close.
    Frames(60);
    EXPECT_EQ(ground->volume, 1.f);
    EXPECT_EQ(world->volume, 0.f);
    EXPECT_EQ(shop->volume, 0.f);
    EXPECT_FALSE(am->routine.Running());
}

TEST_F(MusicFixture, NewFadeTakesOverFromCurrentVolumes) {
    am->TransitionToGround();
    Frames(30);
    float groundNow = ground->volume;
    float worldNow = world->volume;
    ASSERT_GT(groundNow, 0.2f);
    am->TransitionToShop();
    // t = 0: the new target starts silent, the muted tracks keep where they were.
    EXPECT_EQ(shop->volume, 0.f);
    EXPECT_EQ(ground->volume, groundNow);
    EXPECT_EQ(world->volume, worldNow);
    // One frame makes t = 1/90: the ground track is scaled by 1 - 1/90 and the shop track stands
    // at 1/90.
    Frames(1);
    EXPECT_NEAR(ground->volume, groundNow * (1.f - kDt), 1e-6f);
    EXPECT_NEAR(shop->volume, kDt, 1e-6f);
    Frames(10);
    // The old fade is gone: nothing raises the ground track again.
    EXPECT_LT(ground->volume, groundNow);
    Frames(100);
    EXPECT_EQ(shop->volume, 1.f);
    EXPECT_EQ(ground->volume, 0.f);
    EXPECT_EQ(world->volume, 0.f);
}

TEST_F(MusicFixture, FadeToTheTrackAlreadyUpRestartsItFromSilence) {
    // The target is set to zero even when it was at full volume, then climbs again over the usual
    // second.
    am->TransitionToWorld();
    EXPECT_EQ(world->volume, 0.f);
    Frames(45);
    EXPECT_NEAR(world->volume, 0.5f, 0.02f);
    Frames(50);
    EXPECT_EQ(world->volume, 1.f);
}

TEST(SFX, SharedSourceKeepsThePitchOfTheLastCall) {
    Scene scene;
    GameObject* o = scene.CreateObject("SFX");
    auto* source = o->AddComponent<AudioSource>();
    auto* sfx = o->AddComponent<SFX>();
    sfx->source = source;
    sfx->Play(nullptr, 3.f, 1.f);
    EXPECT_EQ(source->pitch, 1.f);  // no clip: nothing changes
    AudioClip clip("tick", 1, std::vector<float>(4800, 0.1f));
    sfx->Play(&clip, 1.5f, 0.5f);
    EXPECT_EQ(source->pitch, 1.5f);
    sfx->SetReverbMix(1.f);
    EXPECT_EQ(source->reverbZoneMix, 1.f);
    // The clip is declared after the scene and so is destroyed before it; stopping ends playback
    // while the samples still exist.
    source->Stop();
}

}  // namespace
}  // namespace pk

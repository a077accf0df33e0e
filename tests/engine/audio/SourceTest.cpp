#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

namespace pk {
namespace {

constexpr int kBuf = AudioMixer::kBufferFrames;

struct SourceTest : ::testing::Test {
    AudioMixer mixer;  // outlives the scene, whose sources stop their voices in it
    Scene scene;
    std::shared_ptr<AudioClip> clip =
        std::make_shared<AudioClip>("tone", 1, std::vector<float>(4800, 0.5f));

    AudioSource* MakeSource(const char* group = "SFX") {
        auto* s = scene.CreateObject("source")->AddComponent<AudioSource>();
        s->outputAudioMixerGroup = mixer.FindGroup(group);
        return s;
    }
    std::vector<float> Render(int frames) {
        std::vector<float> out(std::size_t(2 * frames));
        mixer.Render(out.data(), frames);
        return out;
    }
    static int Sounding(const std::vector<float>& out) {
        int last = -1;
        for (std::size_t f = 0; f < out.size() / 2; ++f)
            if (out[2 * f] != 0.f) last = int(f);
        return last + 1;
    }
};

TEST_F(SourceTest, PlaysThroughItsGroupsMixer) {
    AudioSource* s = MakeSource();
    s->clip = clip.get();
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(&s->mixer(), &mixer);
    EXPECT_EQ(Sounding(Render(9600)), 4800);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, FieldsReachTheMixerAfterTheFramesLateUpdate) {
    AudioSource* s = MakeSource("Music");
    s->clip = clip.get();
    s->loop = true;
    s->Play();
    Render(kBuf);
    s->volume = 0.5f;
    EXPECT_FLOAT_EQ(Render(kBuf)[2 * 10], 0.5f);  // not yet: the game frame has not ended
    scene.Step(1.f / 90.f);
    Render(kBuf);  // the glide to the new volume
    EXPECT_FLOAT_EQ(Render(kBuf)[2 * 10], 0.25f);
    EXPECT_TRUE(s->isPlaying());  // looping past the clip's end
}

// One source carries every effect: each one-shot keeps the pitch it was started with, so setting
// the pitch for the next effect does not bend the ones still sounding.
TEST_F(SourceTest, OneShotsKeepTheirStartingPitchAndLayer) {
    AudioSource* s = MakeSource();
    s->pitch = 2.f;
    s->PlayOneShot(clip.get(), 1.f);
    s->pitch = 1.f;
    s->ApplyParameters();
    auto out = Render(9600);
    EXPECT_EQ(Sounding(out), 2400);

    s->pitch = 2.f;
    s->PlayOneShot(clip.get(), 0.5f);
    s->pitch = 1.f;
    s->PlayOneShot(clip.get(), 0.5f);
    out = Render(9600);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.5f);    // both at half volume, layered
    EXPECT_FLOAT_EQ(out[2 * 3000], 0.25f);  // the faster one has ended
    EXPECT_EQ(Sounding(out), 4800);
    EXPECT_FALSE(s->isPlaying());  // one-shots are not the source's own clip
}

TEST_F(SourceTest, OneShotsFollowTheSourcesReverbSend) {
    AudioSource* s = MakeSource();
    s->reverbZoneMix = 1.f;
    auto burst = std::make_shared<AudioClip>("burst", 1, std::vector<float>(480, 0.5f));
    s->PlayOneShot(burst.get());
    auto out = Render(48000);
    double tail = 0;
    for (int f = 4800; f < 24000; ++f) tail += std::fabs(out[std::size_t(2 * f)]);
    EXPECT_GT(tail, 0.1);
}

TEST_F(SourceTest, InaudiblePitchPlaysNothing) {
    AudioSource* s = MakeSource();
    s->pitch = 0.75f - 100.f;  // the digging sound while the tip is in a cave
    s->PlayOneShot(clip.get());
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(SourceTest, StopsWhenStoppedDisabledOrDestroyed) {
    AudioSource* a = MakeSource();
    a->clip = clip.get();
    a->loop = true;
    a->Play();
    a->PlayOneShot(clip.get());
    EXPECT_EQ(mixer.activeVoices(), 2);
    a->Stop();
    EXPECT_EQ(mixer.activeVoices(), 0);
    EXPECT_FALSE(a->isPlaying());

    a->Play();
    a->gameObject()->SetActive(false);
    EXPECT_EQ(mixer.activeVoices(), 0);

    AudioSource* b = MakeSource();
    b->clip = clip.get();
    b->loop = true;
    b->Play();
    EXPECT_EQ(mixer.activeVoices(), 1);
    scene.DestroyImmediate(b->gameObject());
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(SourceTest, PlayRestartsTheSourcesOwnClip) {
    AudioSource* s = MakeSource();
    s->clip = clip.get();
    s->Play();
    Render(2000);
    s->Play();
    EXPECT_EQ(mixer.activeVoices(), 1);
    auto out = Render(9600);
    EXPECT_EQ(Sounding(out), 4800);
}

TEST_F(SourceTest, PlayOnAwakeStartsWhenLive) {
    auto* obj = scene.CreateObject("music");
    obj->SetActive(false);
    auto* s = obj->AddComponent<AudioSource>();
    s->outputAudioMixerGroup = mixer.FindGroup("Music");
    s->clip = clip.get();
    s->loop = true;
    s->playOnAwake = true;
    EXPECT_FALSE(s->isPlaying());
    obj->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
}  // namespace pk

/*
 * Drives an AudioMixer by hand, without a device or a thread, and checks the samples it produces.
 * The tests build small mono or stereo clips whose values are known in advance, start voices on
 * them, and pull interleaved stereo frames through a helper. Since time passes only while frames
 * are rendered, voice positions, fades and endings fall on exact frames. Most expectations are
 * therefore worked out from clip value, gain and read position. A mixer keeps its voices, volumes
 * and pause state between renders, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.hpp"

namespace pk {
namespace {

// Tests that watch a gain change render exactly this many frames, because a glide or fade is
// spread over one such buffer.
constexpr int kBuf = AudioMixer::kBufferFrames;

// With a flat signal, the read position has no effect on the output, so a changed value comes from
// gain, mixing or the clip's end.
std::shared_ptr<AudioClip> Constant(int frames, float value) {
    return std::make_shared<AudioClip>("constant", 1,
                                       std::vector<float>(std::size_t(frames), value));
}

// value(i) = amplitude * i / frames: any read position shows in the output.
std::shared_ptr<AudioClip> Ramp(int frames, float amplitude = 0.5f) {
    // The last sample stops one step short of the amplitude: 1000 frames at 0.5 end at 0.4995.
    // Looping then drops back to 0.
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) s[std::size_t(i)] = amplitude * float(i) / float(frames);
    return std::make_shared<AudioClip>("ramp", 1, std::move(s));
}

// Returns 2 * frames floats, left then right. The fill value would read as sound if the mixer left
// a frame unwritten, so silence has to be written out.
std::vector<float> Render(AudioMixer& m, int frames) {
    std::vector<float> out(std::size_t(2 * frames), 123.f);  // garbage that must be overwritten
    m.Render(out.data(), frames);
    return out;
}

// Scans to the end rather than stopping at the first zero, so a zero inside the sound does not cut
// it short. Returns -1 for full silence, which makes the result plus one a frame count.
int LastSoundingFrame(const std::vector<float>& stereo) {
    int last = -1;
    for (std::size_t f = 0; f < stereo.size() / 2; ++f)
        if (stereo[2 * f] != 0.f || stereo[2 * f + 1] != 0.f) last = int(f);
    return last;
}

TEST(AudioMixer, PitchSetsHowLongAClipSounds) {
    // 4800 divides evenly by each pitch: 4 gives 1200 frames, 0.5 gives 9600. The render of 3 * n
    // frames outlasts the longest case, so every voice reaches its end.
    const int n = 4800;
    struct Case {
        float pitch;
        int soundingFrames;
    } cases[] = {{1.f, n}, {2.f, n / 2}, {0.5f, n * 2}, {4.f, n / 4}};
    for (const Case& c : cases) {
        AudioMixer m;
        auto clip = Constant(n, 0.5f);
        VoiceParams p;
        p.pitch = c.pitch;
        VoiceId id = m.Play(clip.get(), p);
        ASSERT_NE(id, 0u);
        auto out = Render(m, 3 * n);
        EXPECT_EQ(LastSoundingFrame(out) + 1, c.soundingFrames) << "pitch " << c.pitch;
        EXPECT_FLOAT_EQ(out[0], 0.5f);
        EXPECT_FALSE(m.IsPlaying(id)) << "pitch " << c.pitch;
        EXPECT_EQ(m.activeVoices(), 0);
    }
}

TEST(AudioMixer, FractionalReadPositionInterpolatesLinearly) {
    // Long enough that no case reaches the end: pitch 2 at frame 999 reads position 1998.
    const int n = 9600;
    for (float pitch : {2.f, 1.5f, 0.75f}) {
        AudioMixer m;
        auto clip = Ramp(n);
        VoiceParams p;
        p.pitch = pitch;
        m.Play(clip.get(), p);
        auto out = Render(m, 1000);
        for (int f : {0, 1, 7, 333, 999}) {
            // Pitch 1.5 at frame 7 reads position 10.5, halfway between two samples. On a straight
            // ramp, linear interpolation gives the exact value there, 0.5 * 10.5 / 9600.
            float expected = 0.5f * pitch * float(f) / float(n);
            EXPECT_NEAR(out[std::size_t(2 * f)], expected, 1e-5f)
                << "pitch " << pitch << " frame " << f;
            EXPECT_EQ(out[std::size_t(2 * f)], out[std::size_t(2 * f + 1)]);  // mono to both sides
        }
    }
}

TEST(AudioMixer, GroupVolumesAreDecibels) {
    struct Case {
        float dB;
        float gain;
    } cases[] = {{0.f, 1.f}, {-6.0206f, 0.5f}, {-20.f, 0.1f}, {-80.f, 1e-4f}, {6.0206f, 2.f}};
    for (const Case& c : cases) {
        // The tolerance scales with the gain, since a fixed one would swallow the -80 dB case,
        // whose gain is only 1e-4.
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.dB), c.gain, c.gain * 1e-4f) << c.dB << " dB";
        AudioMixer m;
        ASSERT_TRUE(m.SetFloat("sfxVolume", c.dB));
        float back = 1.f;
        ASSERT_TRUE(m.GetFloat("sfxVolume", back));
        EXPECT_FLOAT_EQ(back, c.dB);
        auto clip = Constant(kBuf * 4, 0.25f);
        VoiceParams p;
        p.group = m.FindGroup("SFX");
        m.Play(clip.get(), p);
        auto out = Render(m, kBuf);
        float expected = 0.25f * c.gain;
        if (expected <= 0.8f)  // below the soft clip's knee the mix is exact
            EXPECT_NEAR(out[100], expected, expected * 1e-4f) << c.dB << " dB";
        else
            EXPECT_LT(out[100], 1.f);
    }
}

TEST(AudioMixer, GroupsAreSeparateAndFeedMaster) {
    AudioMixer m;
    m.SetFloat("musicVolume", -20.f);
    m.SetFloat("masterVolume", -6.0206f);
    auto clip = Constant(kBuf * 4, 0.4f);
    VoiceParams music, sfx;
    music.group = m.FindGroup("Music");
    sfx.group = m.FindGroup("SFX");
    m.Play(clip.get(), music);
    auto out = Render(m, kBuf);
    // Group and master gains multiply: -20 dB is 0.1 and -6.0206 dB is 0.5, so 0.4 comes out as
    // 0.02.
    EXPECT_NEAR(out[10], 0.4f * 0.1f * 0.5f, 1e-5f);
    m.StopAll();
    // Gives the stopped music voice a buffer to run out, so the next measurement holds the SFX
    // voice alone.
    Render(m, kBuf);
    m.Play(clip.get(), sfx);
    out = Render(m, kBuf);
    EXPECT_NEAR(out[10], 0.4f * 0.5f, 1e-5f);
}

TEST(AudioMixer, UnknownParametersAndOutOfRangeValues) {
    AudioMixer m;
    float v = 7.f;
    // Parameter names are case sensitive, and a failed lookup must leave the caller's variable as
    // it was.
    EXPECT_FALSE(m.SetFloat("sfxvolume", 0.f));
    EXPECT_FALSE(m.GetFloat("nope", v));
    EXPECT_EQ(v, 7.f);
    m.SetFloat("sfxVolume", -1000.f);
    m.GetFloat("sfxVolume", v);
    EXPECT_EQ(v, AudioMixer::kMinDb);
    m.SetFloat("sfxVolume", -INFINITY);
    m.GetFloat("sfxVolume", v);
    EXPECT_EQ(v, AudioMixer::kMinDb);
    // NaN must not be stored: it compares unequal to everything, so the check below would fail.
    m.SetFloat("sfxVolume", NAN);
    m.GetFloat("sfxVolume", v);
    EXPECT_EQ(v, AudioMixer::kMinDb);
}

TEST(AudioMixer, VolumeChangesGlideAcrossOneBuffer) {
    AudioMixer m;
    auto clip = Constant(kBuf * 8, 0.5f);
    VoiceParams p;
    VoiceId id = m.Play(clip.get(), p);
    // Lets the voice settle at full volume, so the glide starts from a known gain of 1.
    Render(m, kBuf);
    p.volume = 0.f;
    m.SetParams(id, p);
    auto out = Render(m, kBuf);
    EXPECT_NEAR(out[0], 0.5f, 1e-3f);
    // Halfway through the buffer the gain has fallen to a half: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(out[2 * (kBuf / 2)], 0.25f, 2e-3f);
    EXPECT_LT(out[2 * (kBuf - 1)], 0.01f);
    for (int f = 1; f < kBuf; ++f) EXPECT_LE(out[std::size_t(2 * f)], out[std::size_t(2 * f - 2)]);
    out = Render(m, kBuf);
    EXPECT_EQ(LastSoundingFrame(out), -1);
    EXPECT_TRUE(m.IsPlaying(id));  // a muted voice still plays, as the music loops do
}

TEST(AudioMixer, StopFadesOutWithinOneBufferAndReadsStoppedAtOnce) {
    AudioMixer m;
    auto clip = Constant(kBuf * 8, 0.5f);
    VoiceId id = m.Play(clip.get(), VoiceParams{});
    Render(m, 100);
    m.Stop(id);
    // Asked before any further render: the voice counts as stopped while its fade is still to be
    // heard.
    EXPECT_FALSE(m.IsPlaying(id));
    auto out = Render(m, kBuf);
    EXPECT_NEAR(out[0], 0.5f, 1e-3f);  // no click: it falls from where it was
    EXPECT_LT(out[2 * (kBuf - 1)], 0.01f);
    EXPECT_EQ(LastSoundingFrame(Render(m, kBuf)), -1);
}

TEST(AudioMixer, ReverbSendZeroIsDryAndOneAddsARoomTail) {
    const int burst = 480;  // 10 ms
    auto run = [&](float send) {
        // A fresh mixer for each run, so no reverb tail carries from one send level to the other.
        AudioMixer m;
        auto clip = Constant(burst, 0.5f);
        VoiceParams p;
        p.reverbSend = send;
        m.Play(clip.get(), p);
        return Render(m, AudioMixer::kSampleRate);  // one second
    };
    auto dry = run(0.f);
    auto wet = run(1.f);
    EXPECT_EQ(LastSoundingFrame(dry), burst - 1);
    // The room answers only after its shortest delay line, so the direct sound is untouched...
    for (int f = 0; f < 1000; ++f) ASSERT_EQ(wet[std::size_t(2 * f)], dry[std::size_t(2 * f)]) << f;
    // ...and then rings on long after the burst, in both channels and not identically.
    double tailL = 0, tailR = 0, diff = 0;
    // From 100 ms to 500 ms, well past the 10 ms burst. That is 19200 frames, the divisor that
    // turns the sums into means.
    for (int f = 4800; f < 24000; ++f) {
        tailL += std::fabs(wet[std::size_t(2 * f)]);
        tailR += std::fabs(wet[std::size_t(2 * f + 1)]);
        diff += std::fabs(wet[std::size_t(2 * f)] - wet[std::size_t(2 * f + 1)]);
    }
    EXPECT_GT(tailL / 19200, 1e-4);
    EXPECT_GT(tailR / 19200, 1e-4);
    EXPECT_GT(diff, 0.0);
    for (float v : wet) ASSERT_LT(std::fabs(v), 1.f);
}

TEST(AudioMixer, VoiceCapStealsTheOldestOneShotAndNeverALoop) {
    AudioMixer m;
    m.SetMaxVoices(4);
    auto clip = Constant(kBuf * 8, 0.01f);
    VoiceParams loop;
    loop.loop = true;
    VoiceId music = m.Play(clip.get(), loop);
    std::vector<VoiceId> shots;
    // The loop holds one of four places, so shots 0 to 2 fill the rest. Shots 3, 4 and 5 then each
    // push out the oldest remaining one: 0, 1 and 2.
    for (int i = 0; i < 6; ++i) shots.push_back(m.Play(clip.get(), VoiceParams{}));
    EXPECT_EQ(m.activeVoices(), 4);
    EXPECT_TRUE(m.IsPlaying(music));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(m.IsPlaying(shots[std::size_t(i)])) << i;
    for (int i = 3; i < 6; ++i) EXPECT_TRUE(m.IsPlaying(shots[std::size_t(i)])) << i;
    Render(m, kBuf);
    EXPECT_EQ(m.activeVoices(), 4);

    AudioMixer full;
    full.SetMaxVoices(2);
    VoiceId a = full.Play(clip.get(), loop), b = full.Play(clip.get(), loop);
    EXPECT_EQ(full.Play(clip.get(), VoiceParams{}), 0u);  // every voice is a loop: refused
    EXPECT_TRUE(full.IsPlaying(a));
    EXPECT_TRUE(full.IsPlaying(b));
}

TEST(AudioMixer, ManyLoudVoicesSaturateSoftlyInsteadOfClipping) {
    AudioMixer m;
    auto clip = Constant(kBuf * 2, 0.9f);
    // Added up plainly, eight voices would reach 7.2, and the two in the quiet mixer 1.8. Both are
    // beyond full scale, so both land on the bend of the curve.
    for (int i = 0; i < 8; ++i) m.Play(clip.get(), VoiceParams{});
    auto out = Render(m, kBuf);
    for (float v : out) ASSERT_LE(std::fabs(v), 1.f);
    EXPECT_GT(out[10], 0.99f);
    AudioMixer quiet;
    quiet.Play(clip.get(), VoiceParams{});
    quiet.Play(clip.get(), VoiceParams{});
    float two = Render(quiet, kBuf)[10];
    EXPECT_LT(two, out[10]);  // louder input stays louder: the curve only bends
    EXPECT_GT(two, 0.9f);
}

TEST(AudioMixer, LoopsWrapSeamlesslyAndKeepPlaying) {
    const int n = 1000;
    AudioMixer m;
    auto clip = Ramp(n);
    VoiceParams p;
    p.loop = true;
    VoiceId id = m.Play(clip.get(), p);
    // Two full wraps and half of a third pass: output frame 2499 reads clip frame 499, which is
    // 0.2495.
    auto out = Render(m, 2500);
    for (int f : {0, 999, 1000, 1001, 2499})
        EXPECT_NEAR(out[std::size_t(2 * f)], 0.5f * float(f % n) / n, 1e-6f) << f;
    EXPECT_TRUE(m.IsPlaying(id));

    // Half speed lands between the last frame and the first: the loop reads across its seam.
    AudioMixer slow;
    p.pitch = 0.5f;
    slow.Play(clip.get(), p);
    // Output frame 1999 reads position 999.5, the mean of 0.4995 and 0. Frame 2000 reads position
    // 1000, which wraps to the first sample.
    out = Render(slow, 2 * n + 2);
    float last = 0.5f * float(n - 1) / n, first = 0.f;
    EXPECT_NEAR(out[std::size_t(2 * (2 * n - 1))], (last + first) / 2, 1e-6f);
    EXPECT_NEAR(out[std::size_t(2 * (2 * n))], first, 1e-6f);
}

TEST(AudioMixer, InaudiblePitchesAndMissingClipsStartNothing) {
    AudioMixer m;
    auto clip = Constant(100, 0.5f);
    // 0.05 is positive yet refused, so the lowest playable pitch lies above it. An id of 0 means
    // no voice was started.
    for (float pitch : {0.f, -1.f, -100.f, 0.05f, NAN}) {
        VoiceParams p;
        p.pitch = pitch;
        EXPECT_EQ(m.Play(clip.get(), p), 0u) << pitch;
    }
    EXPECT_EQ(m.Play(nullptr, VoiceParams{}), 0u);
    auto empty = std::make_shared<AudioClip>("empty", 1, std::vector<float>{});
    // An empty clip is refused outright, unlike a reserved one whose frames are still to come,
    // which gets a voice that waits.
    EXPECT_EQ(m.Play(empty.get(), VoiceParams{}), 0u);
    EXPECT_EQ(m.activeVoices(), 0);
}

TEST(AudioMixer, PauseHoldsEveryVoiceWhereItIs) {
    AudioMixer m;
    auto clip = Ramp(4000);
    m.Play(clip.get(), VoiceParams{});
    Render(m, 100);
    m.SetPaused(true);
    EXPECT_EQ(LastSoundingFrame(Render(m, 2000)), -1);
    m.SetPaused(false);
    auto out = Render(m, 10);
    // The first render used up frames 0 to 99, so playback resumes at frame 100: 0.5 * 100 / 4000
    // = 0.0125. Had the 2000 paused frames counted, it would be far higher.
    EXPECT_NEAR(out[0], 0.5f * 100.f / 4000.f, 1e-6f);
}

TEST(AudioMixer, AClipStillBeingRenderedStartsWhenItsFramesArrive) {
    AudioMixer m;
    auto clip = AudioClip::Reserve("late", 1, 1000);
    VoiceParams p;
    p.loop = true;
    VoiceId id = m.Play(clip.get(), p);
    EXPECT_EQ(LastSoundingFrame(Render(m, 2000)), -1);
    for (int i = 0; i < 1000; ++i) clip->samples()[i] = 0.25f;
    // Marked only after the samples are filled in, because readiness is what lets the waiting
    // voice begin to read them.
    clip->MarkReady(1000);
    auto out = Render(m, 10);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_TRUE(m.IsPlaying(id));
}

// The music loops are kept in 16 bits: they mix exactly like float clips of the same values.
TEST(AudioMixer, SixteenBitClipsMixLikeFloatOnes) {
    const int n = 3000;
    std::vector<float> stereo(2 * n);
    for (int i = 0; i < 2 * n; ++i) stereo[std::size_t(i)] = 0.4f * std::sin(float(i) * 0.01f);
    auto wide = AudioClip::Reserve("wide", 2, n, SampleFormat::Float);
    auto narrow = AudioClip::Reserve("narrow", 2, n, SampleFormat::Int16);
    wide->Write(stereo.data(), n);
    narrow->Write(stereo.data(), n);
    wide->MarkReady(n);
    narrow->MarkReady(n);
    // data() hands out float samples, which a 16-bit clip does not have. Reading goes through
    // Sample instead, where frame 10, channel 1 is stereo[2 * 10 + 1].
    EXPECT_EQ(narrow->data(), nullptr);
    EXPECT_NEAR(narrow->Sample(10, 1), stereo[21], 1.f / 32768.f);
    EXPECT_NEAR(narrow->Peak(), wide->Peak(), 1e-4f);
    VoiceParams p;
    // A fractional pitch makes both formats interpolate, and 6000 output frames cover about 8220
    // clip frames, so the loop seam is crossed twice as well.
    p.pitch = 1.37f;
    p.loop = true;
    AudioMixer a, b;
    a.Play(wide.get(), p);
    b.Play(narrow.get(), p);
    auto outA = Render(a, 2 * n), outB = Render(b, 2 * n);
    for (std::size_t i = 0; i < outA.size(); ++i) ASSERT_NEAR(outA[i], outB[i], 2e-4f) << i;
}

TEST(AudioMixer, AVoiceKeepsASharedClipAlive) {
    AudioMixer m;
    auto clip = Constant(kBuf * 4, 0.5f);
    m.Play(clip.get(), VoiceParams{});
    // Play was given a raw pointer, and this drops the last owner outside the mixer. The voice
    // must hold a share of its own, or the render would read freed memory.
    clip.reset();  // the registry dropping it mid-play
    auto out = Render(m, kBuf);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.5f);
}

}  // namespace
}  // namespace pk

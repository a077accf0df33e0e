#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/AudioRing.hpp"
#include "engine/audio/MusicScore.hpp"
#include "engine/audio/MusicSynth.hpp"

namespace pk {
namespace {

// Every kind of voice the synthesiser carries from one block to the next: unison saws through a
// swept filter, fm with a falling index, a vibrato lead, pitched noise, each drum, the echo and
// the room, and a pad held over the loop's end so the fold has something to carry.
const char* kEveryVoice = R"(
tempo 150
level -19
room 0.8 0.4 0.3
echo 0.5 0.4 0.3
seed 3
instrument pad   wave=saw voices=3 detune=12 cutoff=900 resonance=0.3 filterenv=1.5 attack=0.2 release=1.2 reverb=0.5 gain=-18
instrument keys  wave=fm ratio=2 index=2 indexdecay=0.2 attack=0.003 decay=0.3 sustain=0.2 release=0.3 echo=0.4 gain=-14 pan=-0.4
instrument lead  wave=square duty=0.3 vibrato=20 vibratorate=6 attack=0.02 release=0.2 gain=-16 pan=0.3 echo=0.2
instrument air   wave=noise voices=2 cutoff=3000 attack=0.01 release=0.1 gain=-24
instrument kick  wave=kick gain=-12
instrument snare wave=snare gain=-16 reverb=0.3
instrument hat   wave=hat gain=-22 cutoff=9000
instrument rim   wave=rim gain=-20 echo=0.3
instrument tom   wave=tom gain=-16
instrument shake wave=shaker gain=-22
instrument open  wave=openhat gain=-24
phrase tune e5:1 g5:0.5 a5:0.5 b5:2 a5:1 g5:3
section a 2
  chords Em C
  pad    pad
  arp    keys 1 3 5 3 1 3 5 3
  arp    air  1 . . . 1 . . .
  melody lead tune
  drum   kick  x...x...
  drum   snare ..x...x.
  drum   hat   xoxoxoxo
  drum   rim   .x......
  drum   tom   .......x
  drum   shake x.x.x.x.
  drum   open  ...x....
form a
)";

MusicScore Parse(const char* text) {
    MusicScore s;
    std::string error;
    EXPECT_TRUE(ParseMusicScore(text, s, error)) << error;
    return s;
}

std::vector<float> RenderInBlocks(const MusicScore& score, int block) {
    MusicRenderer r(score);
    std::vector<float> out(std::size_t(r.totalFrames()) * 2);
    for (std::int64_t at = 0; at < r.totalFrames();) at += r.Render(out.data() + 2 * at, block);
    return out;
}

// The music is made a slice at a time (on a worker, or between the frames of a browser): where
// the slices are cut must not change a single sample, or a note, an echo or the room would
// click or drift at every cut.
TEST(MusicRenderer, AnyCutIntoBlocksGivesTheSameSamples) {
    const MusicScore score = Parse(kEveryVoice);
    MusicRenderer whole(score);
    const std::int64_t total = whole.totalFrames();
    ASSERT_EQ(total, MusicFrames(score) + 6 * 48000);  // the loop and the tail folded back
    std::vector<float> reference(std::size_t(total) * 2);
    ASSERT_EQ(whole.Render(reference.data(), int(total)), int(total));
    EXPECT_EQ(whole.Render(reference.data(), 10), 0);  // nothing past the end
    float peak = 0.f;
    for (float v : reference) peak = std::max(peak, std::fabs(v));
    ASSERT_GT(peak, 0.01f);
    for (int block : {1, 7, 16, 17, 1000, 4096}) {
        std::vector<float> cut = RenderInBlocks(score, block);
        ASSERT_EQ(cut.size(), reference.size());
        for (std::size_t i = 0; i < cut.size(); ++i)
            ASSERT_EQ(cut[i], reference[i]) << "blocks of " << block << ", sample " << i;
    }
}

// What the game keeps: the clip baked in steps equals the whole render but for its 16-bit
// rounding (half a step of its block's scale: at most 0.5 * 0.708 / 32767 at the peak, which
// sits at -3 dBFS), and its end runs into its start as smoothly as any two frames inside it.
TEST(MusicBake, ASteppedBakeIsTheWholeRenderInSixteenBits) {
    struct Case {
        const char* name;
        bool loop;
        int step;
    };
    for (const Case& c : {Case{"loop, small steps", true, 333},
                          Case{"loop, one step", true, 1 << 24}, Case{"jingle", false, 2048}}) {
        SCOPED_TRACE(c.name);
        auto score = std::make_shared<MusicScore>(Parse(kEveryVoice));
        score->loop = c.loop;
        const std::vector<float> whole = RenderMusic(*score);
        auto clip = AudioClip::Reserve("t", 2, MusicFrames(*score), SampleFormat::Int16);
        ASSERT_EQ(std::int64_t(whole.size()) <= 2 * clip->frames(), true);
        MusicBake bake(score, clip);
        int steps = 0;
        while (!bake.Step(c.step)) {
            ASSERT_FALSE(clip->ready());  // all at once at the end: the level is known only then
            ASSERT_LT(++steps, 1 << 20);
        }
        ASSERT_TRUE(clip->ready());
        EXPECT_TRUE(bake.Step(c.step));
        const float bound = 0.5f * 0.7079f / 32767.f + 1e-6f;
        float worst = 0.f;
        for (std::int64_t f = 0; f < clip->frames(); ++f)
            for (int ch = 0; ch < 2; ++ch) {
                const std::size_t i = std::size_t(2 * f + ch);
                const float expected = i < whole.size() ? whole[i] : 0.f;  // a trimmed jingle
                worst = std::max(worst, std::fabs(clip->Sample(f, ch) - expected));
            }
        EXPECT_LE(worst, bound);
        EXPECT_LE(clip->Peak(), 0.7079f + 1e-5f);
        if (c.loop) {
            const std::int64_t n = clip->frames();
            for (int ch = 0; ch < 2; ++ch) {
                float maxStep = 0.f;
                for (std::int64_t f = 1; f < n; ++f)
                    maxStep =
                        std::max(maxStep, std::fabs(clip->Sample(f, ch) - clip->Sample(f - 1, ch)));
                EXPECT_LE(std::fabs(clip->Sample(0, ch) - clip->Sample(n - 1, ch)), maxStep);
            }
        }
    }
}

// A 16-bit clip scales each block on its own: a quiet passage after a loud one keeps its detail
// instead of sinking into the rounding of the loud one's scale.
TEST(AudioClip, SixteenBitBlocksKeepQuietPassagesExact) {
    const std::int64_t n = 3 * AudioClip::kScaleBlockFrames + 100;  // the last block is short
    std::vector<float> in(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        const float level = i < AudioClip::kScaleBlockFrames       ? 0.9f
                            : i < 2 * AudioClip::kScaleBlockFrames ? 1e-4f
                                                                   : 0.f;
        in[std::size_t(i)] = level * std::sin(float(i) * 0.05f);
    }
    auto clip = AudioClip::Reserve("q", 1, n, SampleFormat::Int16);
    clip->Write(in.data(), n);
    clip->Scale(0.5f);
    clip->MarkReady(n);
    for (std::int64_t i = 0; i < n; ++i) {
        // Half a step of the block's own scale.
        const float level = i < AudioClip::kScaleBlockFrames ? 0.9f : 1e-4f;
        ASSERT_NEAR(clip->Sample(i, 0), 0.5f * in[std::size_t(i)],
                    0.5f * 0.5f * level / 32767.f * 1.01f)
            << i;
    }
    EXPECT_EQ(clip->Sample(n - 1, 0), 0.f);
    // The mixer reads the same values across a block boundary.
    AudioMixer mixer;
    mixer.Play(clip.get(), VoiceParams{});
    std::vector<float> out(2 * std::size_t(n));
    mixer.Render(out.data(), int(n));
    for (std::int64_t i = AudioClip::kScaleBlockFrames - 3; i < AudioClip::kScaleBlockFrames + 3;
         ++i)
        EXPECT_NEAR(out[std::size_t(2 * i)], clip->Sample(i, 0), 1e-6f) << i;
}

// Reads `frames` frames of a stream as the mixer would, feeding it as it goes.
std::vector<float> Pull(MusicStream& stream, std::int64_t frames) {
    AudioRing& ring = *stream.ring();
    std::vector<float> out;
    out.reserve(std::size_t(frames) * 2);
    while (std::int64_t(out.size()) < 2 * frames) {
        stream.Fill(ring.capacity());
        const std::int64_t end = std::min(
            ring.writePosition(), ring.readPosition() + frames - std::int64_t(out.size()) / 2);
        for (std::int64_t f = ring.readPosition(); f < end; ++f)
            out.insert(out.end(), ring.Frame(f), ring.Frame(f) + 2);
        ring.Consume(end);
    }
    return out;
}

// The game streams its loops. Played on and on, the stream is the stored loop repeated: the same
// samples (to the echoes and room more than six seconds old, which the stored loop leaves out,
// and float rounding), from the very first frame (its lead-in stands for the repeat before) and
// across every loop point, so the seam is as smooth as the stored loop's.
TEST(MusicStream, PlayedOnItIsTheStoredLoopRepeated) {
    auto score = std::make_shared<MusicScore>(Parse(kEveryVoice));
    // Four times the two bars: longer than the tail, so the stored loop folds all of it.
    score->length *= 4;
    const std::size_t count = score->notes.size();
    for (std::size_t i = 0; i < 3 * count; ++i) {
        MusicNote n = score->notes[i % count];
        n.start += score->length / 4 * double(i / count + 1);
        score->notes.push_back(n);
    }
    const std::vector<float> stored = RenderMusic(*score);
    const std::int64_t period = MusicFrames(*score);
    ASSERT_EQ(std::int64_t(stored.size()), 2 * period);

    // Measured first, then with the gain the score gives (as the game's loops do): led in only.
    float measured = 0.f;
    int measuredSteps = 0;
    for (bool given : {false, true}) {
        SCOPED_TRACE(given ? "gain given" : "gain measured");
        if (given) score->levelGainDb = 20.f * std::log10(measured);
        MusicStream stream(score, std::make_shared<AudioRing>(3000));
        EXPECT_FALSE(stream.ring()->ready());
        EXPECT_EQ(stream.Fill(100), 0);  // nothing before it is prepared
        int steps = 0;
        while (!stream.Prepare(2048)) ASSERT_LT(++steps, 100000);
        ASSERT_TRUE(stream.ring()->ready());
        if (given) {
            EXPECT_LT(steps, measuredSteps / 2);
        } else {
            measured = stream.gain();
            measuredSteps = steps;
        }
        const std::vector<float> played = Pull(stream, period * 5 / 2);
        float worst = 0.f;
        for (std::size_t i = 0; i < played.size(); ++i)
            worst = std::max(worst, std::fabs(played[i] - stored[i % stored.size()]));
        EXPECT_LE(worst, 2e-5f);
    }
}

// The mixer reads a streamed loop as the producer makes it: it waits at the start until the
// stream is ready, holds (without skipping) when the producer falls behind, keeps its clock
// running while muted, and a new voice on it takes over.
TEST(MusicStream, TheMixerReadsItAsItIsMadeAndKeepsTimeWhileMuted) {
    auto score = std::make_shared<MusicScore>(Parse(kEveryVoice));
    auto ring = std::make_shared<AudioRing>(4096);
    MusicStream stream(score, ring);
    auto clip = AudioClip::Streamed("tune", MusicFrames(*score), ring);
    AudioMixer mixer;
    mixer.SetReverb(0.5f, 0.5f, 0.f);
    VoiceParams p;
    p.loop = true;
    VoiceId id = mixer.Play(clip.get(), p);
    std::vector<float> out(2 * AudioMixer::kBufferFrames);
    mixer.Render(out.data(), AudioMixer::kBufferFrames);
    EXPECT_FALSE(clip->ready());
    EXPECT_FLOAT_EQ(mixer.VoiceTime(id), 0.f);
    while (!stream.Prepare(2048)) {
    }
    ASSERT_TRUE(clip->ready());
    // What the stream holds now is what the voice plays (at volume 1, below the soft clip).
    std::vector<float> expected(2 * AudioMixer::kBufferFrames);
    for (int f = 0; f < AudioMixer::kBufferFrames; ++f)
        std::copy_n(ring->Frame(f), 2, expected.data() + 2 * f);
    mixer.Render(out.data(), AudioMixer::kBufferFrames);
    for (std::size_t i = 0; i < out.size(); ++i)
        if (std::fabs(expected[i]) < 0.7f) {
            ASSERT_NEAR(out[i], expected[i], 1e-6f) << i;
        }
    EXPECT_EQ(ring->readPosition(), AudioMixer::kBufferFrames);

    // The producer falls behind: the voice plays what there is, then holds.
    for (int i = 0; i < 10; ++i) mixer.Render(out.data(), AudioMixer::kBufferFrames);
    const std::int64_t held = ring->readPosition();
    EXPECT_EQ(held, ring->writePosition() - 1);
    mixer.Render(out.data(), AudioMixer::kBufferFrames);
    EXPECT_EQ(ring->readPosition(), held);
    stream.Fill(ring->capacity());

    // Muted: its clock runs on, passing over what it would have played.
    p.volume = 0.f;
    mixer.SetParams(id, p);
    mixer.Render(out.data(), AudioMixer::kBufferFrames);  // the fade down
    const std::int64_t muted = ring->readPosition();
    const float mutedTime = mixer.VoiceTime(id);
    for (int i = 0; i < 5; ++i) {
        stream.Fill(ring->capacity());
        mixer.Render(out.data(), AudioMixer::kBufferFrames);
        for (float v : out) ASSERT_EQ(v, 0.f);
    }
    EXPECT_EQ(ring->readPosition(), muted + 5 * AudioMixer::kBufferFrames);
    EXPECT_NEAR(mixer.VoiceTime(id), mutedTime + 5.f * AudioMixer::kBufferFrames / 48000.f, 1e-5f);
    stream.Fill(ring->capacity());
    // Faded in again: on from where its clock is.
    p.volume = 1.f;
    mixer.SetParams(id, p);
    mixer.Render(out.data(), AudioMixer::kBufferFrames);
    EXPECT_EQ(ring->readPosition(), muted + 6 * AudioMixer::kBufferFrames);

    // A new voice on the stream takes over where it is; the old one ends.
    VoiceId second = mixer.Play(clip.get(), p);
    EXPECT_FALSE(mixer.IsPlaying(id));
    mixer.Render(out.data(), AudioMixer::kBufferFrames);
    EXPECT_EQ(ring->readPosition(), muted + 7 * AudioMixer::kBufferFrames);
    EXPECT_TRUE(mixer.IsPlaying(second));
}

// The game plays its loops side by side, the muted ones silent, and cross-fades between them: a
// track faded in comes in at the time the others have reached, in time with the beat it left.
TEST(MusicStream, ATrackFadedInComesInWhereTheOthersAre) {
    auto score = std::make_shared<MusicScore>(Parse(kEveryVoice));
    auto ringA = std::make_shared<AudioRing>(4096), ringB = std::make_shared<AudioRing>(4096);
    MusicStream a(score, ringA), b(score, ringB);
    while (!a.Prepare(1 << 20) || !b.Prepare(1 << 20)) {
    }
    auto clipA = AudioClip::Streamed("a", MusicFrames(*score), ringA);
    auto clipB = AudioClip::Streamed("b", MusicFrames(*score), ringB);
    AudioMixer mixer;
    VoiceParams heard, muted;
    heard.loop = muted.loop = true;
    muted.volume = 0.f;
    VoiceId idA = mixer.Play(clipA.get(), heard), idB = mixer.Play(clipB.get(), muted);
    std::vector<float> out(2 * AudioMixer::kBufferFrames), alone(out.size());
    // Longer than the loop, so both wrap: a minute and a bit for the game's loops.
    const int buffers = int(MusicFrames(*score) / AudioMixer::kBufferFrames) + 40;
    for (int i = 0; i < buffers; ++i) {
        a.Fill(4096);
        b.Fill(4096);
        mixer.Render(out.data(), AudioMixer::kBufferFrames);
    }
    EXPECT_FLOAT_EQ(mixer.VoiceTime(idB), mixer.VoiceTime(idA));
    const double elapsed = double(buffers) * AudioMixer::kBufferFrames / 48000.0;
    EXPECT_NEAR(mixer.VoiceTime(idA), std::fmod(elapsed, double(clipA->length())), 1e-4);
    // The cross-fade: B up, A down. Once it is over, B plays what A would have.
    mixer.SetParams(idA, muted);
    mixer.SetParams(idB, heard);
    for (int i = 0; i < 3; ++i) {
        a.Fill(4096);
        b.Fill(4096);
        mixer.Render(out.data(), AudioMixer::kBufferFrames);
    }
    EXPECT_FLOAT_EQ(mixer.VoiceTime(idB), mixer.VoiceTime(idA));
    const std::int64_t at = ringA->readPosition();
    ASSERT_EQ(ringB->readPosition(), at);
    a.Fill(4096);
    b.Fill(4096);
    mixer.Render(out.data(), AudioMixer::kBufferFrames);
    for (int f = 0; f < AudioMixer::kBufferFrames; ++f)
        for (int c = 0; c < 2; ++c)
            if (std::fabs(out[std::size_t(2 * f + c)]) < 0.7f) {  // below the soft clip
                ASSERT_NEAR(out[std::size_t(2 * f + c)], ringA->Frame(at + f)[c], 1e-6f) << f;
            }
}

// Where the platform has no threads (the browser), nothing renders in the background: Pump(),
// called by the frame loop, prepares the streamed loops and bakes the jingles a slice at a time
// within its budget, then keeps the streams fed; a loop started before it is ready plays once
// Pump has made it.
TEST(AudioPump, WithoutThreadsTheFrameLoopMakesTheMusic) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("pelkira_audio_pump_" + std::to_string(getpid()));
    fs::create_directories(dir / "music");
    fs::create_directories(dir / "sound");
    std::ofstream(dir / "music" / "tune.music") << kEveryVoice;
    std::ofstream(dir / "sound" / "chime.music")
        << "loop no\ninstrument b wave=fm index=1\nsection s 1\nchords C\npad b\nform s\n";
    Audio::SetThreaded(false);
    ASSERT_TRUE(Audio::Load(dir.string()));
    const AudioClip* tune = Audio::Clip("tune");
    ASSERT_TRUE(tune);
    ASSERT_TRUE(tune->ring());
    AudioMixer mixer;
    VoiceParams p;
    p.loop = true;
    VoiceId id = mixer.Play(tune, p);
    std::vector<float> out(2 * AudioMixer::kBufferFrames);
    mixer.Render(out.data(), AudioMixer::kBufferFrames);
    EXPECT_FALSE(tune->ready());  // nothing made it meanwhile
    EXPECT_FLOAT_EQ(mixer.VoiceTime(id), 0.f);
    int frames = 0;
    while (!tune->ready() && frames < 100000) {
        Audio::Pump(0.0);  // one slice a frame
        ++frames;
    }
    EXPECT_GT(frames, 5);  // a frame's budget holds only a slice
    ASSERT_TRUE(tune->ready());
    EXPECT_FALSE(Audio::Clip("chime")->ready());  // the jingles come after the loops
    // Three seconds of frames: the loop plays on without a hold, fed by Pump alone.
    float loudest = 0.f;
    out.resize(2 * 800);
    for (int frame = 0; frame < 180; ++frame) {
        Audio::Pump(0.004);
        mixer.Render(out.data(), 800);
        for (float v : out) loudest = std::max(loudest, std::fabs(v));
    }
    EXPECT_NEAR(mixer.VoiceTime(id), 180 * 800 / 48000.0, 1e-4);  // never held
    EXPECT_GT(loudest, 0.1f);
    EXPECT_TRUE(Audio::Clip("chime")->ready());
    EXPECT_GT(Audio::Clip("chime")->Peak(), 0.1f);
    Audio::Unload();
    Audio::SetThreaded(true);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pk

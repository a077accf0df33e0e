/*
 * Checks the two sound generators from text to samples: JSON becomes a sound definition rendered
 * to a clip, and a plain-text score becomes a time-ordered list of notes rendered to interleaved
 * stereo. Parsed values and error texts are compared directly, while rendered audio is judged
 * mostly by measures such as length, peak and RMS. A failed parse returns false and fills the
 * error string, so successful parses are asserted before their output is read. Frame counts assume
 * 48000 frames a second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/MusicScore.hpp"
#include "engine/audio/MusicSynth.hpp"
#include "engine/audio/SfxSynth.hpp"

namespace pk {
namespace {

// Both parses write into the same def, so the second must replace the first result: two layers
// rather than three. Gain belongs to the whole sound, whether it stands beside one layer's fields
// or beside the list.
TEST(SfxSynth, ParsesOneLayerOrSeveral) {
    SfxDefinition def;
    std::string error;
    ASSERT_TRUE(ParseSfx(R"({"wave": "noise", "decay": 0.2, "gain": -6, "seed": 4})", def, error))
        << error;
    ASSERT_EQ(def.layers.size(), 1u);
    EXPECT_EQ(def.layers[0].wave, SfxParams::Wave::Noise);
    EXPECT_FLOAT_EQ(def.layers[0].decay, 0.2f);
    EXPECT_EQ(def.layers[0].seed, 4u);
    EXPECT_FLOAT_EQ(def.gainDb, -6.f);

    ASSERT_TRUE(
        ParseSfx(R"({"gain": -3, "layers": [{"wave": "sine"}, {"delay": 0.1}]})", def, error))
        << error;
    ASSERT_EQ(def.layers.size(), 2u);
    EXPECT_FLOAT_EQ(def.layers[1].delay, 0.1f);
    EXPECT_FLOAT_EQ(def.gainDb, -3.f);
}

// The error must contain the offending key, value or position. Layers are counted from zero, so
// the misspelt key in the second one is reported under layers[1].
TEST(SfxSynth, ErrorsNameTheField) {
    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {R"({"decya": 0.2})", "decya"},
        {R"({"wave": "triangle"})", "triangle"},
        {R"({"decay": "long"})", "decay"},
        {R"({"seed": -1})", "seed"},
        {R"({"layers": []})", "layers"},
        {R"({"layers": [{"punch": 1}, {"pinch": 1}]})", "layers[1]"},
        {R"({"layers": [{}], "volume": 1})", "volume"},
        {R"([1, 2])", "object"},
        {R"({"decay": 0.2)", "JSON"},
    };
    for (const Case& c : cases) {
        SfxDefinition def;
        std::string error;
        EXPECT_FALSE(ParseSfx(c.json, def, error)) << c.json;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(SfxSynth, RendersTheSameSoundEveryTimeAtTheAskedLevel) {
    SfxDefinition def;
    std::string error;
    ASSERT_TRUE(ParseSfx(R"({"wave": "noise", "sustain": 0.1, "decay": 0.2, "lowPass": 0.5,
                              "gain": -6, "seed": 9})",
                         def, error));
    // The clips differ only in name, which must not affect the samples. They are compared without
    // a tolerance because the noise has to follow from the seed.
    auto a = RenderSfx("a", def);
    auto b = RenderSfx("b", def);
    ASSERT_GT(a->frames(), 4800);
    ASSERT_EQ(a->frames(), b->frames());
    for (std::int64_t i = 0; i < a->frames(); ++i) ASSERT_EQ(a->data()[i], b->data()[i]);
    // At the common loudness less the trim, unless that would push the peak over -3 dBFS.
    std::vector<float> samples(a->data(), a->data() + a->frames());
    float loudness = 20.f * std::log10(LoudestWindowRms(samples));
    float peak = 20.f * std::log10(a->Peak());
    EXPECT_LE(loudness, SfxDefinition::kLoudnessDb - 6.f + 0.2f);
    EXPECT_LE(peak, SfxDefinition::kMaxPeakDb + 0.05f);
    // The two checks above are only ceilings. This one requires the sound to reach at least one of
    // them, so a clip rendered too quietly fails as well.
    EXPECT_TRUE(std::fabs(loudness - (SfxDefinition::kLoudnessDb - 6.f)) < 0.2f ||
                std::fabs(peak - SfxDefinition::kMaxPeakDb) < 0.05f)
        << loudness << " " << peak;
    EXPECT_EQ(a->data()[0], 0.f);  // faded in and out: no click when played back to back
    EXPECT_EQ(a->data()[a->frames() - 1], 0.f);

    def.layers[0].seed = 10;  // another seed, another grain
    auto c = RenderSfx("c", def);
    bool differs = false;
    for (std::int64_t i = 0; i < std::min(a->frames(), c->frames()); ++i)
        differs = differs || a->data()[i] != c->data()[i];
    EXPECT_TRUE(differs);
}

TEST(SfxSynth, LoudnessIsTheLoudestFiftyMilliseconds) {
    std::vector<float> quietThenLoud(48000, 0.01f);
    // These 2400 frames are exactly 50 ms. Alternating between 0.5 and -0.5 gives an RMS of 0.5,
    // although the plain mean is zero.
    for (int i = 28800; i < 31200; ++i) quietThenLoud[std::size_t(i)] = (i % 2 ? 0.5f : -0.5f);
    EXPECT_NEAR(LoudestWindowRms(quietThenLoud), 0.5f, 1e-4f);
    std::vector<float> loudAtTheEnd(10000, 0.f);
    // The loud run starts at 7600, which is not a multiple of 2400. Windows laid end to end from
    // zero would at best cover 7200 to 9599, with 2000 loud frames, and give 0.25 * sqrt(2000 /
    // 2400), about 0.228, far outside the tolerance.
    for (int i = 7600; i < 10000; ++i) loudAtTheEnd[std::size_t(i)] = 0.25f;
    EXPECT_NEAR(LoudestWindowRms(loudAtTheEnd), 0.25f, 1e-4f);  // the last window counts too
    EXPECT_NEAR(LoudestWindowRms(std::vector<float>(100, 0.3f)), 0.3f, 1e-5f);  // shorter: all
    EXPECT_EQ(LoudestWindowRms({}), 0.f);
}

TEST(SfxSynth, LayersStartAtTheirDelay) {
    SfxDefinition def;
    std::string error;
    ASSERT_TRUE(ParseSfx(R"({"layers": [{"wave": "sine", "sustain": 0.05, "decay": 0.05},
                                         {"wave": "sine", "sustain": 0.05, "decay": 0.05,
                                          "delay": 0.5}]})",
                         def, error));
    auto clip = RenderSfx("two", def);
    EXPECT_GT(clip->length(), 0.5f);
    float quiet = 0.f, late = 0.f;
    // The first layer is over after 0.05 + 0.05 = 0.1 s and the second starts at 0.5 s, so 0.3 to
    // 0.45 s lies in the silence between them.
    for (std::int64_t i = 48000 * 3 / 10; i < 48000 * 45 / 100; ++i)
        quiet = std::max(quiet, std::fabs(clip->data()[i]));
    for (std::int64_t i = 48000 / 2; i < clip->frames(); ++i)
        late = std::max(late, std::fabs(clip->data()[i]));
    EXPECT_LT(quiet, 1e-3f);
    EXPECT_GT(late, 0.1f);
}

// A name maps to 12 * (octave + 1) plus the semitone: f#5 is 72 + 6 = 78. The letter b is both a
// note and the flat sign, so bb3 is one below b3. An unknown letter, a missing octave or a
// two-digit octave gives -1.
TEST(MusicScore, NoteNames) {
    struct Case {
        const char* name;
        int midi;
    } cases[] = {{"c4", 60}, {"a4", 69}, {"f#5", 78}, {"bb3", 58}, {"b3", 59}, {"db6", 85},
                 {"c0", 12}, {"h4", -1}, {"c", -1},   {"c#", -1},  {"c44", -1}};
    for (const Case& c : cases) EXPECT_EQ(NoteNumber(c.name), c.midi) << c.name;
}

TEST(MusicScore, PartsVoiceTheChordsOnTheirGrid) {
    const char* text = R"(
tempo 120        # a beat is half a second, a bar two
instrument b wave=sine
instrument k wave=kick
instrument l wave=triangle octave=1
phrase hook e4:1 r:1 g4:2
section s 2
  chords C G/B
  bass b 1 . 3 .
  drum k x... | ..X.
  melody l hook f#4:4
form s s
)";
    MusicScore s;
    std::string error;
    ASSERT_TRUE(ParseMusicScore(text, s, error)) << error;
    EXPECT_DOUBLE_EQ(s.length, 8.0);  // two 2-bar sections at 2 s a bar
    // Looks a note up by start time in seconds and gives null when there is none, which is how
    // rests are checked. Instruments are numbered in order of declaration: b is 0, k is 1, l is 2.
    auto at = [&](int instrument, double time) -> const MusicNote* {
        for (auto& n : s.notes)
            if (n.instrument == instrument && std::fabs(n.start - time) < 1e-9) return &n;
        return nullptr;
    };
    // Bass: the root (or the bass note of a slash chord) and the fifth, each a quarter of a bar.
    ASSERT_TRUE(at(0, 0.0));
    EXPECT_EQ(at(0, 0.0)->midi, 36.f);  // C2
    // Digits in a bass line count chord tones, so 3 is the fifth, not the third: 36 + 7 = 43.
    EXPECT_EQ(at(0, 1.0)->midi, 43.f);  // G2
    EXPECT_DOUBLE_EQ(at(0, 1.0)->duration, 0.5);
    EXPECT_EQ(at(0, 2.0)->midi, 47.f);  // B2 under G/B
    EXPECT_EQ(at(0, 3.0)->midi, 50.f);  // D3, the fifth of G
    EXPECT_FALSE(at(0, 0.5));
    // Drums cycle their bars; X is louder than x.
    ASSERT_TRUE(at(1, 0.0) && at(1, 3.0));
    // The pattern's second bar is ..X., so its first step is silent and the accent falls at 2 + 2
    // * 0.5 = 3.0 s.
    EXPECT_FALSE(at(1, 2.0));
    EXPECT_GT(at(1, 3.0)->velocity, at(1, 0.0)->velocity);
    // Melody: phrase then inline notes, rests leave gaps, an octave up for this instrument.
    ASSERT_TRUE(at(2, 0.0) && at(2, 1.0) && at(2, 2.0));
    EXPECT_EQ(at(2, 0.0)->midi, 76.f);
    // g4 is 67, and octave=1 adds 12. One beat of e4 and one of rest put it at 1.0 s.
    EXPECT_EQ(at(2, 1.0)->midi, 79.f);
    EXPECT_DOUBLE_EQ(at(2, 1.0)->duration, 1.0);
    EXPECT_EQ(at(2, 2.0)->midi, 78.f);
    EXPECT_TRUE(at(2, 4.0));  // the second time through the form
    EXPECT_TRUE(std::is_sorted(s.notes.begin(), s.notes.end(),
                               [](auto& a, auto& b) { return a.start < b.start; }));
}

TEST(MusicScore, PadHoldsEachChordInOneRegister) {
    MusicScore s;
    std::string error;
    ASSERT_TRUE(
        ParseMusicScore("instrument p\nsection a 1\nchords Dm7:2 G7:2\npad p\nform a\n", s, error))
        << error;
    std::vector<float> first, second;
    for (auto& n : s.notes) (n.start == 0.0 ? first : second).push_back(n.midi);
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(second.size(), 4u);
    for (float m : first) {
        // The range runs from F3 to B4. D3 is 50 and lies below it, so the chord cannot simply be
        // stacked up from that root.
        EXPECT_GE(m, 53.f);
        EXPECT_LT(m, 72.f);
        int pc = int(m) % 12;
        EXPECT_TRUE(pc == 2 || pc == 5 || pc == 9 || pc == 0) << m;  // D F A C
    }
}

TEST(MusicScore, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* mentions;
    } cases[] = {
        {"tempo fast\nform a\n", "line 1"},
        {"instrument a wave=banjo\n", "banjo"},
        {"instrument a\nsection s 1\nchords H\npad a\nform s\n", "\"H\" is not a chord"},
        {"instrument a\nsection s 1\nchords C\npad b\nform s\n", "unknown instrument \"b\""},
        {"instrument a\nsection s 1\nmelody a c4:5\nform s\n", "runs past"},
        {"instrument a\nsection s 1\npad a\nform s\n", "no \"chords\""},
        {"instrument a\nsection s 1\nchords C\nbass a 1 x\nform s\n", "unexpected step"},
        {"instrument a\nsection s 1\nchords C\n", "no \"form\""},
        {"instrument a\nsection s 1\nchords C\nform t\n", "unknown section \"t\""},
        {"instrument k wave=kick\nsection s 1\nchords C\nbass k 1\nform s\n", "drum"},
        {"chords C\n", "outside a section"},
        {"instrument a\nphrase p c4:1 q\n", "line 2"},
    };
    for (const Case& c : cases) {
        MusicScore s;
        std::string error;
        EXPECT_FALSE(ParseMusicScore(c.text, s, error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
    }
}

// A pad held to the very end of the form, with a long release and a room: a loop folds that tail
// onto its start, so the seam runs on as smoothly as any other pair of frames.
TEST(MusicSynth, LoopsFoldTheirTailOntoTheStart) {
    const char* text = R"(
tempo 120
level -18
instrument p wave=saw voices=2 detune=10 attack=0.3 release=1.5 reverb=0.6 cutoff=2000
section a 2
  chords Am F
  pad p
form a
)";
    MusicScore loop;
    std::string error;
    ASSERT_TRUE(ParseMusicScore(text, loop, error)) << error;
    auto pcm = RenderMusic(loop);
    ASSERT_EQ(std::int64_t(pcm.size()), 2 * MusicFrames(loop));
    EXPECT_EQ(pcm.size(), std::size_t(2 * 4 * 48000));  // exactly the form's length
    double maxStep = 0, sumSq = 0;
    // Samples of one channel are two apart. The largest step between neighbouring frames is the
    // yardstick for the seam, where the last frame is followed by the first.
    for (std::size_t i = 2; i < pcm.size(); ++i) {
        maxStep = std::max(maxStep, double(std::fabs(pcm[i] - pcm[i - 2])));
        sumSq += double(pcm[i]) * pcm[i];
    }
    double seam =
        std::max(std::fabs(pcm[0] - pcm[pcm.size() - 2]), std::fabs(pcm[1] - pcm[pcm.size() - 1]));
    EXPECT_LE(seam, maxStep);
    double startLevel = 0;
    // The first 0.1 s, while the new chord is still rising through its 0.3 s attack.
    for (std::size_t i = 0; i < 2 * 4800; ++i)
        startLevel = std::max(startLevel, double(std::fabs(pcm[i])));
    EXPECT_GT(startLevel, 0.01);  // the release and the room ring on into the first bar
    float peak = 0;
    for (float v : pcm) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 0.708f);
    // Ten times the log of the mean square is the RMS in dB, which must match the score's level.
    EXPECT_NEAR(10 * std::log10(sumSq / double(pcm.size())), -18.0, 0.5);

    MusicScore once = loop;
    once.loop = false;
    auto jingle = RenderMusic(once);
    EXPECT_GT(jingle.size(), pcm.size());  // keeps its tail instead
    EXPECT_EQ(jingle[0], 0.f);
    EXPECT_EQ(jingle[jingle.size() - 1], 0.f);
}

}  // namespace
}  // namespace pk

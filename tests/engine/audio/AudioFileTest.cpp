/*
 * Checks the decoding of WAV and Ogg Vorbis bytes to float samples, the loading of files as clips
 * at 48000 Hz, the writing of WAV files and the resampler. Small WAV files are built in memory so
 * that each header field can be set freely, while two recorded tones serve for whole-file checks.
 * The decoders keep the file's own rate and channels; conversion to the mixer rate happens in
 * LoadAudioFile. Damaged input must either fail with a reason or yield no more samples than the
 * bytes can hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/AudioFile.hpp"

namespace pk {
namespace {

const std::string kData = std::string(PELKIRA_TESTDATA_DIR) + "/audio/";

// A file that cannot be opened gives an empty vector and no error, so a test that needs real
// content has to check the size.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A WAV file in memory: header fields as given, then the raw sample bytes.
std::vector<std::uint8_t> Wav(int format, int channels, int rate, int bits,
                              const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> b;
    // WAV numbers are little-endian, so the low byte goes first: 22050 is 0x5622 and is written as
    // 22 56 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](int v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(t[i]));
    };
    tag("RIFF");
    u32(std::uint32_t(36 + data.size()));
    tag("WAVE");
    tag("LIST");  // a chunk readers must skip
    u32(3);
    for (char c : {'a', 'b', 'c', '\0'}) b.push_back(std::uint8_t(c));  // odd size, then a pad byte
    tag("fmt ");
    u32(16);
    u16(format);
    u16(channels);
    u32(std::uint32_t(rate));
    u32(std::uint32_t(rate * channels * bits / 8));
    // Bytes per frame, 2 for 16-bit mono. Zero channels make it 0, which the "no channels" case
    // hands to the decoder.
    u16(channels * bits / 8);
    u16(bits);
    tag("data");
    u32(std::uint32_t(data.size()));
    for (std::uint8_t d : data) b.push_back(d);
    return b;
}

TEST(AudioFile, DecodesEverySampleFormat) {
    float half = 0.5f;
    // Holds the bit pattern of 0.5f, copied with memcpy because reading a float through an integer
    // pointer is undefined. Setting the top bit of the last byte turns it into -0.5.
    std::uint32_t halfBits;
    std::memcpy(&halfBits, &half, 4);
    // 8-bit samples are unsigned around 128, so 192 is (192 - 128) / 128 = 0.5. The wider ones are
    // signed: 0x4000 is 16384 / 32768 = 0.5. Dividing by 32767 instead would miss the near-exact
    // comparison below.
    struct Case {
        const char* what;
        int format, bits;
        std::vector<std::uint8_t> bytes;  // two samples: +0.5 and -0.5 (or the nearest code)
    } cases[] = {
        {"8-bit", 1, 8, {192, 64}},
        {"16-bit", 1, 16, {0x00, 0x40, 0x00, 0xC0}},
        {"24-bit", 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}},
        {"32-bit", 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}},
        {"float",
         3,
         32,
         {std::uint8_t(halfBits), std::uint8_t(halfBits >> 8), std::uint8_t(halfBits >> 16),
          std::uint8_t(halfBits >> 24), std::uint8_t(halfBits), std::uint8_t(halfBits >> 8),
          std::uint8_t(halfBits >> 16), std::uint8_t((halfBits >> 24) | 0x80)}},
    };
    for (const Case& c : cases) {
        PcmData pcm;
        std::string error;
        auto bytes = Wav(c.format, 1, 22050, c.bits, c.bytes);
        ASSERT_TRUE(DecodeWav(bytes, pcm, error)) << c.what << ": " << error;
        EXPECT_EQ(pcm.channels, 1);
        // The rate is still the file's 22050, since DecodeWav does not resample.
        EXPECT_EQ(pcm.sampleRate, 22050);
        ASSERT_EQ(pcm.samples.size(), 2u) << c.what;
        EXPECT_FLOAT_EQ(pcm.samples[0], 0.5f) << c.what;
        EXPECT_FLOAT_EQ(pcm.samples[1], -0.5f) << c.what;
    }
}

TEST(AudioFile, RejectsBrokenWavesWithAReason) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a RIFF WAVE"},
        {"not riff", std::vector<std::uint8_t>(64, 'x'), "not a RIFF WAVE"},
        {"adpcm", Wav(2, 1, 44100, 4, {1, 2, 3, 4}), "unsupported sample format"},
        {"12-bit", Wav(1, 1, 44100, 12, {1, 2, 3, 4}), "unsupported sample format"},
        {"no channels", Wav(1, 0, 44100, 16, {1, 2}), "channel"},
    };
    for (const Case& c : cases) {
        PcmData pcm;
        std::string error;
        EXPECT_FALSE(DecodeWav(c.bytes, pcm, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // Cut inside the fmt chunk, or before any data.
    auto whole = Wav(1, 1, 44100, 16, {1, 2, 3, 4});
    PcmData pcm;
    std::string error;
    // The RIFF header and the LIST chunk take 24 bytes, so byte 30 falls within the size field of
    // the fmt chunk.
    EXPECT_FALSE(DecodeWav(std::span(whole.data(), 30), pcm, error));
    // Cut inside the data: the whole frames that are there are kept.
    auto cut = std::vector<std::uint8_t>(whole.begin(), whole.end() - 1);
    // Three of the four data bytes remain while the size field still says 4, which leaves one
    // whole 16-bit sample.
    ASSERT_TRUE(DecodeWav(cut, pcm, error)) << error;
    EXPECT_EQ(pcm.samples.size(), 1u);
}

// Every cut of a real file, and a size field that lies: never a read past the bytes given.
TEST(AudioFile, TruncatedAndLyingWavesStayInsideTheirBytes) {
    auto whole = ReadFile(kData + "tone.wav");
    ASSERT_GT(whole.size(), 100u);
    // Tries each length below 200 bytes, then every 97th, which keeps the start dense without
    // decoding the file once per byte.
    for (std::size_t n = 0; n < whole.size(); n += (n < 200 ? 1 : 97)) {
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
        PcmData pcm;
        std::string error;
        // A cut file may still decode, but at two bytes per sample it cannot give more than n / 2
        // samples. If it fails, it has to say why.
        if (DecodeWav(cut, pcm, error))
            EXPECT_LE(pcm.samples.size() * 2, n) << n;
        else
            EXPECT_FALSE(error.empty()) << n;
    }
    auto lying = whole;
    // The bound leaves room for the tag and its four size bytes. There is no break, so each place
    // that spells "data" gets the false size.
    for (std::size_t i = 0; i + 8 <= lying.size(); ++i)
        if (std::memcmp(lying.data() + i, "data", 4) == 0)
            for (int k = 4; k < 8; ++k) lying[i + std::size_t(k)] = 0xFF;  // "4 GB of data"
    PcmData pcm;
    std::string error;
    ASSERT_TRUE(DecodeWav(lying, pcm, error)) << error;
    EXPECT_LE(pcm.samples.size() * 2, whole.size());
}

TEST(AudioFile, FixtureWavBecomesAClipAtTheMixerRate) {
    std::string error;
    auto clip = LoadAudioFile(kData + "tone.wav", "tone", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 48000);
    // 0.05 * 48000 is 2400 frames, with two to spare for rounding in the resampler.
    EXPECT_NEAR(double(clip->frames()), 0.05 * 48000, 2);  // 50 ms of 440 Hz at 44.1 kHz
    EXPECT_NEAR(clip->Peak(), 0.5f, 0.01f);
    // The RMS of a sine is its peak divided by the square root of 2, here about 0.354.
    EXPECT_NEAR(clip->Rms(), 0.5f / std::sqrt(2.f), 0.01f);
    // Still a 440 Hz sine after resampling: one period is 48000 / 440 frames.
    const float* d = clip->data();
    int crossings = 0;
    for (std::int64_t i = 1; i < clip->frames(); ++i) crossings += (d[i - 1] < 0.f) != (d[i] < 0.f);
    // A sine changes sign twice per period, and 440 * 0.05 is 22 periods, so about 44 changes are
    // expected. Indexing by frame works because the clip has one channel.
    EXPECT_NEAR(crossings, 2 * 440 * 0.05, 2);
}

TEST(AudioFile, FixtureOggDecodesThroughStbVorbis) {
    std::string error;
    auto clip = LoadAudioFile(kData + "tone.ogg", "tone", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    // Frames count once for both channels: a quarter of a second is 12000, give or take one
    // millisecond.
    EXPECT_NEAR(double(clip->frames()), 0.25 * 48000, 48);
    EXPECT_NEAR(clip->Peak(), 0.5f, 0.05f);  // lossy, but the level survives
    EXPECT_NEAR(clip->Rms(), 0.5f / std::sqrt(2.f), 0.03f);

    PcmData pcm;
    auto junk = ReadFile(kData + "tone.wav");
    EXPECT_FALSE(DecodeOgg(junk, pcm, error));
    EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos);
}

TEST(AudioFile, MissingOrUnknownFilesFailWithThePath) {
    std::string error;
    EXPECT_FALSE(LoadAudioFile(kData + "absent.wav", "x", error));
    EXPECT_NE(error.find("absent.wav"), std::string::npos);
    // This path leads back to the audio folder itself, a name without a file extension, and must
    // fail as well.
    EXPECT_FALSE(LoadAudioFile(kData + "../audio", "x", error));
}

TEST(AudioFile, WrittenWavReadsBack) {
    std::vector<float> s;
    for (int i = 0; i < 200; ++i) s.push_back(std::sin(float(i) * 0.1f) * 0.9f);
    s.push_back(1.5f);  // clamped, not wrapped
    s.push_back(-1.5f);
    // The samples are interleaved, so the 202 values form 101 stereo frames; an odd count would
    // leave half a frame.
    AudioClip clip("wave", 2, s);
    auto path = (std::filesystem::temp_directory_path() / "pelkira_audio_roundtrip.wav").string();
    std::string error;
    ASSERT_TRUE(WriteWav(path, clip, error)) << error;
    PcmData pcm;
    ASSERT_TRUE(DecodeWav(ReadFile(path), pcm, error)) << error;
    std::filesystem::remove(path);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.sampleRate, 48000);
    ASSERT_EQ(pcm.samples.size(), s.size());
    // Leaves out the last two samples, which were clamped and are compared with 1 and -1 below.
    // The tolerance is about one 16-bit step.
    for (std::size_t i = 0; i + 2 < s.size(); ++i) EXPECT_NEAR(pcm.samples[i], s[i], 1.f / 32767.f);
    // Full scale in 16 bits may read back as 32767 / 32768, about 0.00003 short of 1, hence the
    // small tolerance.
    EXPECT_NEAR(pcm.samples[s.size() - 2], 1.f, 1e-4f);
    EXPECT_NEAR(pcm.samples[s.size() - 1], -1.f, 1e-4f);
}

TEST(AudioFile, ResamplingKeepsLengthAndShape) {
    std::vector<float> ramp(441);
    for (int i = 0; i < 441; ++i) ramp[std::size_t(i)] = float(i) / 441.f;
    auto out = Resample(ramp, 1, 44100, 48000);
    // 441 samples at 44100 Hz last 10 ms, which is 480 samples at 48000 Hz.
    EXPECT_EQ(out.size(), 480u);
    // Output 240 lies at source position 240 * 44100 / 48000 = 220.5, halfway between two ramp
    // values, so the result is 220.5 / 441 = 0.5. Taking the nearest sample would be off by more
    // than the tolerance.
    EXPECT_NEAR(out[240], 240.f * 44100.f / 48000.f / 441.f, 1e-4f);
    // With equal rates the samples must come back bit for bit, hence the exact comparison.
    EXPECT_EQ(Resample(ramp, 1, 48000, 48000), ramp);
}

}  // namespace
}  // namespace pk

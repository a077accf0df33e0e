/*
 * Turns WAV and Ogg Vorbis files into clips at the mixer's rate, and writes clips back out as
 * 16-bit WAV. Loading reads the whole file into memory, picks a decoder by extension, and passes
 * the interleaved floats on to be cut to at most two channels and resampled. The decoders report
 * failure through a false result and an error text without the path, which the loader puts in
 * front. The functions share no state, so they have no order of calls beyond that chain.
 */
#include "engine/audio/AudioFile.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace pk {

namespace {

// Assembles the value byte by byte, least significant first as WAV stores it, so neither alignment
// nor the machine's byte order matters.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

// Lowers the case of `s` only, so `suffix` must be given in lower case: "A.WAV" matches ".wav",
// but nothing matches ".WAV".
bool EndsWith(const std::string& s, const char* suffix) {
    std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i])
            return false;
    return true;
}

}  // namespace

// Walks the chunks first and converts afterwards, so `fmt ` and `data` may come in either order
// and unknown chunks are skipped. `out` is left untouched until every check has passed.
bool DecodeWav(std::span<const std::uint8_t> bytes, PcmData& out, std::string& error) {
    const std::uint8_t* b = bytes.data();
    std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // The condition guarantees a full 8-byte chunk header, so the tag and size can be read without
    // a further check.
    for (std::size_t at = 12; at + 8 <= size;) {
        std::uint32_t chunk = U32(b + at + 4);
        const std::uint8_t* body = b + at + 8;
        std::size_t avail = size - (at + 8);
        if (std::memcmp(b + at, "fmt ", 4) == 0) {
            if (chunk < 16 || avail < 16) {
                error = "truncated fmt chunk";
                return false;
            }
            format = U16(body);
            channels = U16(body + 2);
            rate = int(U32(body + 4));
            bits = U16(body + 14);
            // 0xFFFE marks the extensible layout, where the real format code is the first two
            // bytes of the sub-format field at offset 24. Reading it takes 26 bytes of body.
            if (format == 0xFFFE && chunk >= 26 && avail >= 26) format = U16(body + 24);
        } else if (std::memcmp(b + at, "data", 4) == 0) {
            data = body;
            dataSize = std::min<std::size_t>(chunk, avail);  // tolerate a too-long size field
        }
        // Chunks are padded to an even length that the size field leaves out: a 5-byte chunk
        // advances by 8 + 5 + 1 = 14.
        std::size_t next = at + 8 + std::size_t(chunk) + (chunk & 1);
        // A size near the 32-bit limit can wrap where `size_t` is 32 bits wide; stopping here
        // prevents an endless loop.
        if (next <= at) break;
        at = next;
    }
    if (!format) {
        error = "no fmt chunk";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
        error = "unsupported channel count or sample rate";
        return false;
    }
    // Format 3 is IEEE float and format 1 is integer PCM. The accepted bit depths are whole bytes,
    // which the division into `bytesPer` relies on.
    bool isFloat = format == 3 && bits == 32;
    bool isInt = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!isFloat && !isInt) {
        error = "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits);
        return false;
    }
    int bytesPer = bits / 8;
    std::size_t count = dataSize / std::size_t(bytesPer);
    // Leaves out an incomplete last frame: 7 stereo samples become 6.
    count -= count % std::size_t(channels);
    out.channels = channels;
    out.sampleRate = rate;
    out.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + i * std::size_t(bytesPer);
        float v = 0.f;
        if (isFloat) {
            std::uint32_t u = U32(p);
            std::memcpy(&v, &u, 4);
            // One NaN or infinity would spread through later mixing and level sums, so it becomes
            // silence.
            if (!std::isfinite(v)) v = 0.f;
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, and 255 gives about
            // 0.992.
            v = (float(p[0]) - 128.f) / 128.f;
        } else if (bits == 16) {
            v = float(std::int16_t(U16(p))) / 32768.f;
        } else if (bits == 24) {
            // Puts the three bytes at the top of the word so that the shift back down extends the
            // sign: FF FF FF becomes -1, not 16777215.
            std::int32_t s = std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 |
                                          std::uint32_t(p[2]) << 24) >>
                             8;
            v = float(s) / 8388608.f;
        } else {
            v = float(double(std::int32_t(U32(p))) / 2147483648.0);
        }
        out.samples[i] = v;
    }
    return true;
}

// Decodes in pieces and appends them, since the total length isn't asked for beforehand. Once the
// stream is open, both outcomes pass through the close call, so the decoder is released even when
// the result is rejected.
bool DecodeOgg(std::span<const std::uint8_t> bytes, PcmData& out, std::string& error) {
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &err, nullptr);
    if (!v) {
        error = "not a readable Ogg Vorbis stream (stb_vorbis error " + std::to_string(err) + ")";
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    out.channels = info.channels;
    out.sampleRate = int(info.sample_rate);
    out.samples.clear();
    // Room for 4096 frames. The decoder is told the size in floats but returns a count of frames
    // per channel, hence the multiplication by the channel count when appending.
    std::vector<float> chunk(4096 * std::size_t(std::max(1, info.channels)));
    for (;;) {
        int frames = stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk.data(),
                                                              int(chunk.size()));
        if (frames <= 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(),
                           chunk.begin() + std::ptrdiff_t(frames) * info.channels);
    }
    stb_vorbis_close(v);
    if (out.channels < 1) {
        error = "Ogg Vorbis stream without channels";
        return false;
    }
    return true;
}

// Interpolates linearly between the two nearest input frames, each channel on its own. From 24000
// to 48000 Hz the step is 0.5, so 3 frames become 6 and output frame 1 is the average of input
// frames 0 and 1.
std::vector<float> Resample(const std::vector<float>& samples, int channels, int fromRate,
                            int toRate) {
    if (fromRate == toRate || channels < 1) return samples;
    std::size_t inFrames = samples.size() / std::size_t(channels);
    if (inFrames == 0) return {};
    std::size_t outFrames = std::size_t(double(inFrames) * toRate / fromRate + 0.5);
    std::vector<float> out(outFrames * std::size_t(channels));
    double step = double(fromRate) / toRate;
    for (std::size_t f = 0; f < outFrames; ++f) {
        double pos = double(f) * step;
        // Both indices are held at the last frame, since late output positions can lie beyond it:
        // with 3 input frames, position 2.5 blends frame 2 with itself and repeats it.
        std::size_t i0 = std::min(std::size_t(pos), inFrames - 1);
        std::size_t i1 = std::min(i0 + 1, inFrames - 1);
        float t = float(pos - double(i0));
        for (int c = 0; c < channels; ++c) {
            float a = samples[i0 * std::size_t(channels) + std::size_t(c)];
            float b = samples[i1 * std::size_t(channels) + std::size_t(c)];
            out[f * std::size_t(channels) + std::size_t(c)] = a + (b - a) * t;
        }
    }
    return out;
}

// Keeps the first two channels of a wider recording and discards the others without mixing them
// in. Mono stays mono.
std::shared_ptr<AudioClip> ClipFromPcm(const std::string& name, PcmData pcm) {
    if (pcm.channels > 2) {
        std::size_t frames = pcm.samples.size() / std::size_t(pcm.channels);
        std::vector<float> stereo(frames * 2);
        for (std::size_t f = 0; f < frames; ++f) {
            stereo[f * 2] = pcm.samples[f * std::size_t(pcm.channels)];
            stereo[f * 2 + 1] = pcm.samples[f * std::size_t(pcm.channels) + 1];
        }
        pcm.samples = std::move(stereo);
        pcm.channels = 2;
    }
    auto samples = Resample(pcm.samples, pcm.channels, pcm.sampleRate, AudioClip::kSampleRate);
    // The clip takes its default rate, which is right only because the samples have just been
    // converted to it.
    return std::make_shared<AudioClip>(name, pcm.channels, std::move(samples));
}

std::shared_ptr<AudioClip> LoadAudioFile(const std::string& path, const std::string& name,
                                         std::string& error) {
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open";
        return nullptr;
    }
    // The decoders work on one complete block of bytes, so the file is read in full first.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    PcmData pcm;
    bool ok = false;
    // The extension alone chooses the decoder; each one then checks the content itself, so a
    // misnamed file fails with an error.
    if (EndsWith(path, ".wav")) {
        ok = DecodeWav(bytes, pcm, error);
    } else if (EndsWith(path, ".ogg")) {
        ok = DecodeOgg(bytes, pcm, error);
    } else {
        error = "unknown audio file type";
    }
    if (!ok) {
        error = path + ": " + error;
        return nullptr;
    }
    return ClipFromPcm(name, std::move(pcm));
}

// Writes only the frames that are ready, so a clip still being rendered gives a shorter file.
// Header and samples are built in memory before the file is opened, and an existing file is
// replaced.
bool WriteWav(const std::string& path, const AudioClip& clip, std::string& error) {
    const std::int64_t frames = clip.readyFrames();
    const int ch = clip.channels();
    const std::uint32_t dataBytes = std::uint32_t(frames * ch * 2);
    std::array<std::uint8_t, 44> header{};
    std::size_t at = 0;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) header[at++] = std::uint8_t(v >> (8 * i));
    };
    auto tag = [&](const char(&t)[5]) {
        for (int i = 0; i < 4; ++i) header[at++] = std::uint8_t(t[i]);
    };
    tag("RIFF");
    // The RIFF size excludes its own 8-byte header: 44 - 8 = 36, plus the samples. One stereo
    // frame has 4 bytes of data, giving 40.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // integer PCM
    put(std::uint32_t(ch), 2);
    put(std::uint32_t(clip.frequency()), 4);
    // Bytes per second, then bytes per frame: 192000 and 4 for stereo at 48000 Hz.
    put(std::uint32_t(clip.frequency() * ch * 2), 4);
    put(std::uint32_t(ch * 2), 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    std::vector<std::uint8_t> body(dataBytes);
    for (std::int64_t i = 0; i < frames * ch; ++i) {
        // `i` counts interleaved samples, so the quotient is the frame and the remainder the
        // channel. Going through Sample lets float and 16-bit clips share this loop.
        float x = clip.Sample(i / ch, int(i % ch));
        // The same scale as the reader's, so a file written and read back keeps its samples.
        long q = std::lrint(double(std::isfinite(x) ? x : 0.f) * 32768.0);
        // Full scale gives 32768, one more than 16 bits can hold, and is clamped to 32767, while
        // -1 fits exactly as -32768. The unsigned copy then splits into low and high byte.
        auto v = std::uint16_t(std::int16_t(std::clamp(q, -32768L, 32767L)));
        body[std::size_t(2 * i)] = std::uint8_t(v);
        body[std::size_t(2 * i + 1)] = std::uint8_t(v >> 8);
    }
    std::ofstream f(path, std::ios::binary);
    if (!f ||
        !f.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size())) ||
        !f.write(reinterpret_cast<const char*>(body.data()), std::streamsize(body.size()))) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace pk

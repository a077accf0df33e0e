// pelkira --render-audio DIR [--content CONTENT_DIR]
// Renders every effect and music loop to DIR/<name>.wav (16-bit) and prints each clip's length,
// peak and RMS level, and for loops the jump across the seam, so levels can be compared by ear
// and by number.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/AppMode.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioFile.hpp"

namespace {

float Db(float v) {
    return v > 0.f ? 20.f * std::log10(v) : -120.f;
}

// The jump from the last frame to the first, against the loop's typical step between frames:
// about 1 or below means the seam is as smooth as the rest.
float SeamRatio(const pk::AudioClip& c) {
    std::int64_t n = c.frames();
    int ch = c.channels();
    if (n < 2) return 0.f;
    double steps = 0.0;
    for (std::int64_t i = 1; i < n; ++i)
        for (int k = 0; k < ch; ++k) steps += std::fabs(c.Sample(i, k) - c.Sample(i - 1, k));
    double mean = steps / double((n - 1) * ch);
    double seam = 0.0;
    for (int k = 0; k < ch; ++k)
        seam = std::max(seam, double(std::fabs(c.Sample(0, k) - c.Sample(n - 1, k))));
    return mean > 0.0 ? float(seam / mean) : 0.f;
}

int RenderAudio(const pk::app::AppModeArgs& args) {
    std::string outDir = args.Value("--render-audio");
    if (outDir.empty()) {
        std::fprintf(stderr, "--render-audio needs a folder to write into\n");
        return 2;
    }
    std::string content = args.Value("--content");
#ifdef PELKIRA_CONTENT_DIR
    if (content.empty()) content = PELKIRA_CONTENT_DIR;
#endif
    if (content.empty()) content = "content";
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    std::string error;
    pk::Audio::SetStreamed(false);  // the loops stored whole, to be written out
    if (!pk::Audio::Load(content, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    pk::Audio::WaitForMusic();
    std::printf("%-16s %8s %9s %9s %s\n", "clip", "seconds", "peak dB", "rms dB", "seam");
    int failures = 0;
    for (const std::string& name : pk::Audio::ClipNames()) {
        const pk::AudioClip* clip = pk::Audio::Clip(name);
        std::string path = (std::filesystem::path(outDir) / (name + ".wav")).string();
        if (!pk::WriteWav(path, *clip, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
            continue;
        }
        bool loop = false;
        for (auto& m : pk::Audio::MusicNames()) loop = loop || m == name;
        std::printf("%-16s %8.2f %9.1f %9.1f", name.c_str(), clip->length(), Db(clip->Peak()),
                    Db(clip->Rms()));
        if (loop) std::printf(" %.2f", SeamRatio(*clip));
        std::printf("\n");
    }
    pk::Audio::Unload();
    return failures ? 1 : 0;
}

pk::app::AppModeRegistration reg{pk::app::CommandMode{
    "--render-audio", "render every sound effect and music loop to WAV files in a folder",
    RenderAudio}};

}  // namespace

#include "engine/audio/Audio.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/audio/AudioFile.hpp"
#include "engine/audio/MusicScore.hpp"
#include "engine/audio/MusicSynth.hpp"
#include "engine/audio/SfxSynth.hpp"
#include "engine/log/Log.hpp"

namespace pk {

namespace {

namespace fs = std::filesystem;

struct Registry {
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::vector<std::string> music;
    std::vector<std::thread> workers;
    std::atomic<bool> cancel{false};

    // A worker still rendering when the program ends is stopped, not left to outlive its clips.
    ~Registry() {
        cancel = true;
        for (auto& w : workers)
            if (w.joinable()) w.join();
    }
};

Registry& R() {
    static Registry r;
    return r;
}

bool ReadText(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool Fail(std::string message, std::string* error) {
    LogError(message);
    if (error) *error = std::move(message);
    return false;
}

bool AddClip(std::shared_ptr<AudioClip> clip, const fs::path& file, std::string* error) {
    auto& clips = R().clips;
    if (clips.count(clip->name()))
        return Fail(file.string() + ": a clip named \"" + clip->name() + "\" already exists",
                    error);
    clips[clip->name()] = std::move(clip);
    return true;
}

bool LoadScore(const fs::path& file, MusicScore& score, std::string* error) {
    std::string text, why;
    if (!ReadText(file, text)) return Fail(file.string() + ": cannot read", error);
    if (!ParseMusicScore(text, score, why)) return Fail(file.string() + ": " + why, error);
    return true;
}

bool LoadSoundFolder(const fs::path& dir, std::string* error) {
    for (const fs::path& file : FilesIn(dir)) {
        std::string ext = file.extension().string();
        std::string name = file.stem().string();
        std::string why;
        std::shared_ptr<AudioClip> clip;
        if (ext == ".json") {
            std::string text;
            SfxDefinition def;
            if (!ReadText(file, text)) return Fail(file.string() + ": cannot read", error);
            if (!ParseSfx(text, def, why)) return Fail(file.string() + ": " + why, error);
            clip = RenderSfx(name, def);
        } else if (ext == ".music") {  // a short jingle, rendered now like an effect
            MusicScore score;
            if (!LoadScore(file, score, error)) return false;
            clip = RenderMusicClip(name, score);
        } else if (ext == ".wav" || ext == ".ogg") {
            clip = LoadAudioFile(file.string(), name, why);
            if (!clip) return Fail(why, error);
        } else {
            continue;
        }
        if (!AddClip(std::move(clip), file, error)) return false;
    }
    return true;
}

}  // namespace

bool Audio::LoadEffects(const std::string& contentDir, std::string* error) {
    return LoadSoundFolder(fs::path(contentDir) / "sound", error);
}

bool Audio::Load(const std::string& contentDir, std::string* error) {
    Unload();
    if (!LoadEffects(contentDir, error)) return false;
    // Each loop is parsed now (so a bad score fails the load) and rendered by its own worker;
    // its clip exists at once, silent and at full length, and is marked ready when done.
    Registry& r = R();
    r.cancel = false;
    for (const fs::path& file : FilesIn(fs::path(contentDir) / "music")) {
        if (file.extension() != ".music") continue;
        auto score = std::make_shared<MusicScore>();
        if (!LoadScore(file, *score, error)) return false;
        std::string name = file.stem().string();
        auto clip = AudioClip::Reserve(name, 2, MusicFrames(*score));
        if (!AddClip(clip, file, error)) return false;
        r.music.push_back(name);
        r.workers.emplace_back([score, clip, &r] {
            std::vector<float> pcm = RenderMusic(*score, &r.cancel);
            if (r.cancel) return;
            std::copy_n(pcm.begin(), std::min(pcm.size(), std::size_t(clip->frames() * 2)),
                        clip->samples());
            clip->MarkReady(clip->frames());
        });
    }
    return true;
}

const AudioClip* Audio::Clip(const std::string& name) {
    auto& clips = R().clips;
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second.get();
}

std::vector<std::string> Audio::ClipNames() {
    std::vector<std::string> names;
    for (auto& [name, clip] : R().clips) names.push_back(name);
    return names;
}

std::vector<std::string> Audio::MusicNames() {
    return R().music;
}

void Audio::WaitForMusic() {
    for (auto& w : R().workers)
        if (w.joinable()) w.join();
    R().workers.clear();
}

void Audio::Unload() {
    Registry& r = R();
    r.cancel = true;
    WaitForMusic();
    r.cancel = false;
    r.clips.clear();
    r.music.clear();
}

}  // namespace pk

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

// A tune to render after start-up into its reserved clip.
struct MusicJob {
    std::shared_ptr<MusicScore> score;
    std::shared_ptr<AudioClip> clip;
};

bool AddMusic(const fs::path& file, std::vector<MusicJob>& jobs, std::string* error) {
    auto score = std::make_shared<MusicScore>();
    if (!LoadScore(file, *score, error)) return false;
    auto clip = AudioClip::Reserve(file.stem().string(), 2, MusicFrames(*score),
                                   score->loop ? SampleFormat::Int16 : SampleFormat::Float);
    if (!AddClip(clip, file, error)) return false;
    jobs.push_back({std::move(score), std::move(clip)});
    return true;
}

// Effects are made now; the jingles among them (.music) are rendered now as well, or queued in
// `deferred` when given.
bool LoadSoundFolder(const fs::path& dir, std::vector<MusicJob>* deferred, std::string* error) {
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
        } else if (ext == ".music") {
            if (deferred) {
                if (!AddMusic(file, *deferred, error)) return false;
                continue;
            }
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
    return LoadSoundFolder(fs::path(contentDir) / "sound", nullptr, error);
}

bool Audio::Load(const std::string& contentDir, std::string* error) {
    Unload();
    // Scores are parsed now, so a bad one fails the load; their clips exist at once, silent and
    // at full length, and a few workers render them and mark each ready when done: the loops
    // first, since one plays from the start ("above" leads, by name), then the jingles, which
    // the first run needs only at its end.
    // A content error stops the load there, but what was read before it still plays.
    std::vector<MusicJob> jobs, jingles;
    bool ok = LoadSoundFolder(fs::path(contentDir) / "sound", &jingles, error);
    for (const fs::path& file : FilesIn(fs::path(contentDir) / "music")) {
        if (!ok) break;
        if (file.extension() != ".music") continue;
        ok = AddMusic(file, jobs, error);
        if (ok) R().music.push_back(file.stem().string());
    }
    jobs.insert(jobs.end(), jingles.begin(), jingles.end());
    Registry& r = R();
    r.cancel = false;
    auto queue = std::make_shared<std::vector<MusicJob>>(std::move(jobs));
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    // One worker: the transient buffers of a render (about 55 MB for a minute of music with its
    // sends) exist once at a time, which keeps the game's peak memory down on a small phone. The
    // first loop is still ready within a couple of seconds, and a voice waits for its clip.
#ifndef __EMSCRIPTEN__
    const unsigned workers = 1;
#else
    // The browser build has no threads: its music is not rendered yet (effects play).
    const unsigned workers = 0;
#endif
    for (unsigned w = 0; w < workers && w < queue->size(); ++w) {
        r.workers.emplace_back([queue, next, &r] {
            for (std::size_t i; !r.cancel && (i = (*next)++) < queue->size();) {
                const MusicJob& job = (*queue)[i];
                std::vector<float> pcm = RenderMusic(*job.score, &r.cancel);
                if (r.cancel) return;
                // A jingle trimmed shorter than its reserved length ends in silence.
                if (std::int64_t(pcm.size()) < job.clip->frames() * 2)
                    pcm.resize(std::size_t(job.clip->frames() * 2), 0.f);
                job.clip->Write(pcm.data(), job.clip->frames());
                job.clip->MarkReady(job.clip->frames());
            }
        });
    }
    return ok;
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

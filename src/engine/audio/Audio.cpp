#include "engine/audio/Audio.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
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

// A tune to render after start-up into its reserved clip.
struct MusicJob {
    std::shared_ptr<MusicScore> score;
    std::shared_ptr<AudioClip> clip;
};

struct Registry {
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::vector<std::string> music;
    bool threaded = true;
    // With threads: one worker renders the queue.
    std::thread worker;
    std::atomic<bool> cancel{false};
    // Without: Pump() renders it, a slice at a time.
    std::vector<MusicJob> queue;
    std::size_t nextJob = 0;
    std::unique_ptr<MusicBake> baking;

    // A worker still rendering when the program ends is stopped, not left to outlive its clips.
    ~Registry() { Stop(); }
    void Stop() {
        cancel = true;
        if (worker.joinable()) worker.join();
        cancel = false;
        baking.reset();
        queue.clear();
        nextJob = 0;
    }
};

// A slice of rendering: 43 ms of music, about half a millisecond on a desktop core.
constexpr int kSliceFrames = 2048;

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

bool AddMusic(const fs::path& file, std::vector<MusicJob>& jobs, std::string* error) {
    auto score = std::make_shared<MusicScore>();
    if (!LoadScore(file, *score, error)) return false;
    auto clip =
        AudioClip::Reserve(file.stem().string(), 2, MusicFrames(*score), SampleFormat::Int16);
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
    // at full length, and are rendered afterwards (by a worker, or by Pump() where there are no
    // threads), each marked ready when done: the loops first, since one plays from the start
    // ("above" leads, by name), then the jingles, which the first run needs only at its end.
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
    if (!r.threaded) {
        r.queue = std::move(jobs);
        return ok;
    }
    // One worker: what a render holds while it works exists once, and the first loop is still
    // ready within a second or two; a voice waits for its clip.
    if (!jobs.empty())
        r.worker = std::thread([jobs = std::move(jobs), &r] {
            for (const MusicJob& job : jobs) {
                MusicBake bake(job.score, job.clip);
                while (!bake.Step(kSliceFrames))
                    if (r.cancel.load(std::memory_order_relaxed)) return;
            }
        });
    return ok;
}

void Audio::SetThreaded(bool threads) {
    R().threaded = threads;
}

void Audio::Pump(double budgetSeconds) {
    Registry& r = R();
    if (r.nextJob >= r.queue.size()) return;
    const auto t0 = std::chrono::steady_clock::now();
    do {
        if (!r.baking) {
            const MusicJob& job = r.queue[r.nextJob];
            r.baking = std::make_unique<MusicBake>(job.score, job.clip);
        }
        if (r.baking->Step(kSliceFrames)) {
            r.baking.reset();
            if (++r.nextJob == r.queue.size()) {
                std::vector<MusicJob>().swap(r.queue);
                r.nextJob = 0;
                return;
            }
        }
    } while (std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() <
             budgetSeconds);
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
    Registry& r = R();
    if (r.worker.joinable()) r.worker.join();
    while (!r.queue.empty()) Pump(1e9);
}

void Audio::Unload() {
    Registry& r = R();
    r.Stop();
    r.clips.clear();
    r.music.clear();
}

}  // namespace pk

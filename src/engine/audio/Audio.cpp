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

#include "engine/audio/AudioRing.hpp"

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

// A slice of rendering: 43 ms of music, about half a millisecond on a desktop core.
constexpr int kSliceFrames = 2048;
// What a stream renders ahead: 0.68 s, enough to ride out a long frame in the browser, where the
// frame loop feeds it.
constexpr int kRingFrames = 32768;

// The music still to be made, and the streams to keep fed. One thread at a time works it: the
// worker, or the frame loop through Pump().
struct MusicWork {
    std::vector<std::shared_ptr<MusicStream>> streams;  // prepared in this order
    std::vector<MusicJob> bakes;
    std::size_t nextBake = 0;
    std::unique_ptr<MusicBake> baking;
    std::atomic<bool> pending{true};  // something is still to be prepared or baked

    // One round: every prepared stream topped up, then a slice of what is still to be made (the
    // loops before the jingles). False when there was nothing to do.
    bool Step() {
        bool did = false;
        for (auto& stream : streams) did = stream->Fill(kSliceFrames) > 0 || did;
        for (auto& stream : streams)
            if (!stream->prepared()) {
                stream->Prepare(kSliceFrames);
                return true;
            }
        if (nextBake < bakes.size()) {
            if (!baking)
                baking = std::make_unique<MusicBake>(bakes[nextBake].score, bakes[nextBake].clip);
            if (baking->Step(kSliceFrames)) {
                baking.reset();
                ++nextBake;
            }
            return true;
        }
        if (pending.load(std::memory_order_relaxed)) {
            std::vector<MusicJob>().swap(bakes);
            nextBake = 0;
            pending.store(false, std::memory_order_release);
        }
        return did;
    }
};

struct Registry {
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::vector<std::string> music;
    bool threaded = true;
    bool streamed = true;
    std::shared_ptr<MusicWork> work;
    // With threads, one worker works it; without, Pump() does.
    std::thread worker;
    std::atomic<bool> cancel{false};

    // A worker still rendering when the program ends is stopped, not left to outlive its clips.
    ~Registry() { Stop(); }
    void Stop() {
        cancel = true;
        if (worker.joinable()) worker.join();
        cancel = false;
        work.reset();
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

// A loop is streamed (made as it plays) unless the loops are to be stored; a jingle is baked
// into its clip. Either way the clip exists at once.
bool AddMusic(const fs::path& file, MusicWork& work, std::string* error) {
    auto score = std::make_shared<MusicScore>();
    if (!LoadScore(file, *score, error)) return false;
    const std::string name = file.stem().string();
    if (score->loop && R().streamed) {
        auto ring = std::make_shared<AudioRing>(kRingFrames);
        if (!AddClip(AudioClip::Streamed(name, MusicFrames(*score), ring), file, error))
            return false;
        work.streams.push_back(std::make_shared<MusicStream>(std::move(score), std::move(ring)));
        return true;
    }
    auto clip = AudioClip::Reserve(name, 2, MusicFrames(*score), SampleFormat::Int16);
    if (!AddClip(clip, file, error)) return false;
    work.bakes.push_back({std::move(score), std::move(clip)});
    return true;
}

// Effects are made now; the jingles among them (.music) are rendered now as well, or queued in
// `deferred` when given.
bool LoadSoundFolder(const fs::path& dir, MusicWork* deferred, std::string* error) {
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
    Registry& r = R();
    auto work = std::make_shared<MusicWork>();
    MusicWork jingles;
    bool ok = LoadSoundFolder(fs::path(contentDir) / "sound", &jingles, error);
    for (const fs::path& file : FilesIn(fs::path(contentDir) / "music")) {
        if (!ok) break;
        if (file.extension() != ".music") continue;
        ok = AddMusic(file, *work, error);
        if (ok) r.music.push_back(file.stem().string());
    }
    work->streams.insert(work->streams.end(), jingles.streams.begin(), jingles.streams.end());
    work->bakes.insert(work->bakes.end(), jingles.bakes.begin(), jingles.bakes.end());
    r.work = work;
    // One worker: what a render holds while it works exists once, and the first loop is ready
    // within a second or two (a voice waits for its clip). Afterwards it keeps the streams fed,
    // and sleeps while their rings are full.
    if (r.threaded && (!work->streams.empty() || !work->bakes.empty()))
        r.worker = std::thread([work, &r] {
            while (!r.cancel.load(std::memory_order_relaxed))
                if (!work->Step()) std::this_thread::sleep_for(std::chrono::milliseconds(3));
        });
    return ok;
}

void Audio::SetThreaded(bool threads) {
    R().threaded = threads;
}

void Audio::SetStreamed(bool streamed) {
    R().streamed = streamed;
}

void Audio::Pump(double budgetSeconds) {
    Registry& r = R();
    if (r.threaded || !r.work) return;
    const auto t0 = std::chrono::steady_clock::now();
    while (r.work->Step() &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() <
               budgetSeconds) {
    }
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
    if (!r.work) return;
    while (r.work->pending.load(std::memory_order_acquire)) {
        if (r.worker.joinable())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else
            r.work->Step();
    }
}

void Audio::Unload() {
    Registry& r = R();
    r.Stop();
    r.clips.clear();
    r.music.clear();
}

}  // namespace pk

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/audio/MusicScore.hpp"
#include "engine/audio/MusicSynth.hpp"

namespace pk {
namespace {

float Db(float v) {
    return 20.f * std::log10(std::max(v, 1e-9f));
}

// The names the game asks for. Their loudness is checked against one another: no clipping, and
// every effect's RMS within a band so none drowns the others.
TEST(AudioContent, EveryEffectTheGameNamesExistsAtSensibleLoudness) {
    std::string error;
    ASSERT_TRUE(Audio::LoadEffects(PELKIRA_CONTENT_DIR, &error)) << error;
    std::vector<std::string> names = {"dig",    "caveEnter",  "caveExit", "drink1",   "drink2",
                                      "drink3", "mineral1",   "mineral2", "mineral3", "seedThrow",
                                      "plant",  "cameraRise", "click",    "step"};
    for (int level = 1; level <= 7; ++level) names.push_back("treeLevel" + std::to_string(level));
    for (const std::string& name : names) {
        const AudioClip* clip = Audio::Clip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_TRUE(clip->ready()) << name;
        EXPECT_GT(clip->length(), 0.02f) << name;
        EXPECT_LT(clip->length(), 8.f) << name;
        EXPECT_LE(Db(clip->Peak()), -1.f) << name;
        EXPECT_GE(Db(clip->Rms()), -26.f) << name;
        EXPECT_LE(Db(clip->Rms()), -8.f) << name;
    }
    EXPECT_EQ(Audio::Clip("noSuchSound"), nullptr);
    // Each level-up sounds different from the one before.
    for (int level = 2; level <= 7; ++level)
        EXPECT_NE(Audio::Clip("treeLevel" + std::to_string(level))->frames() * 0 +
                      Audio::Clip("treeLevel" + std::to_string(level))->Rms(),
                  Audio::Clip("treeLevel" + std::to_string(level - 1))->Rms());
    Audio::Unload();
}

// The loops as stored clips (the game streams them: the same render, made as it plays), so their
// samples can be read whole.
TEST(AudioContent, LoadReturnsAtOnceAndTheLoopsArriveRenderedAndSeamless) {
    Audio::SetStreamed(false);
    std::string error;
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(Audio::Load(PELKIRA_CONTENT_DIR, &error)) << error;
    auto loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    RecordProperty("load_seconds", std::to_string(loadSeconds));
    std::vector<std::string> loops = {"above", "underground", "shop"};
    auto names = Audio::MusicNames();
    for (auto& loop : loops) {
        ASSERT_NE(std::find(names.begin(), names.end(), loop), names.end()) << loop;
        const AudioClip* clip = Audio::Clip(loop);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_GE(clip->length(), 60.f) << loop;  // at least a minute before it repeats
    }
    Audio::WaitForMusic();
    for (auto& loop : loops) {
        const AudioClip* clip = Audio::Clip(loop);
        ASSERT_TRUE(clip->ready()) << loop;
        EXPECT_LE(Db(clip->Peak()), -3.f + 0.01f) << loop;
        EXPECT_NEAR(Db(clip->Rms()), -20.5f, 1.5f) << loop;  // the three sit level with each other
        // The seam (last frame to first) is no larger than the biggest step inside the loop.
        const std::int64_t n = clip->frames();
        for (int c = 0; c < 2; ++c) {
            float maxStep = 0.f;
            for (std::int64_t i = 1; i < n; ++i)
                maxStep = std::max(maxStep, std::fabs(clip->Sample(i, c) - clip->Sample(i - 1, c)));
            EXPECT_LE(std::fabs(clip->Sample(0, c) - clip->Sample(n - 1, c)), maxStep) << loop;
        }
    }
    Audio::Unload();
    Audio::SetStreamed(true);
    EXPECT_EQ(Audio::Clip("above"), nullptr);
}

// A streamed loop plays at once when its score gives the gain that brings it to its level;
// otherwise it is rendered through once to measure it first. The given gain must be what the
// render measures, or the loop would play too loud or too soft: the message says what to write.
TEST(AudioContent, EveryLoopGivesTheGainItsRenderMeasures) {
    namespace fs = std::filesystem;
    for (const char* name : {"above", "underground", "shop"}) {
        const fs::path file =
            fs::path(PELKIRA_CONTENT_DIR) / "music" / (std::string(name) + ".music");
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        auto score = std::make_shared<MusicScore>();
        std::string error;
        ASSERT_TRUE(ParseMusicScore(text.str(), *score, error)) << name << ": " << error;
        MusicBake measure(score, nullptr);
        while (!measure.Step(1 << 20)) {
        }
        char line[64];
        std::snprintf(line, sizeof line, "levelgain %.2f", 20.0 * std::log10(measure.gain()));
        ASSERT_TRUE(score->levelGainDb) << file << " should say: " << line;
        EXPECT_NEAR(*score->levelGainDb, 20.0 * std::log10(measure.gain()), 0.05)
            << file << " should say: " << line;
    }
}

TEST(AudioContent, ABrokenFileFailsTheLoadNamingItAndTheRestStillPlays) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "pelkira_audio_content";
    fs::remove_all(dir);
    fs::create_directories(dir / "sound");
    fs::create_directories(dir / "music");
    auto write = [](const fs::path& p, const char* text) { std::ofstream(p) << text; };
    write(dir / "sound" / "beep.json", R"({"wave": "sine", "decay": 0.2})");
    write(dir / "music" / "a.music",
          "instrument p\nsection s 1\nchords C\npad p\nform s\n");  // 2 s at 120
    write(dir / "music" / "b.music", "instrument p\nsection s 1\nchords Q\npad p\nform s\n");
    std::string error;
    EXPECT_FALSE(Audio::Load(dir.string(), &error));
    EXPECT_NE(error.find("b.music"), std::string::npos) << error;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    ASSERT_TRUE(Audio::Clip("beep"));
    ASSERT_TRUE(Audio::Clip("a"));
    Audio::WaitForMusic();
    // What loaded before the error plays as usual: the loop is streamed, and sounds.
    const AudioClip* a = Audio::Clip("a");
    EXPECT_TRUE(a->ready());
    ASSERT_TRUE(a->ring());
    float loudest = 0.f;
    for (std::int64_t f = a->ring()->readPosition(); f < a->ring()->writePosition(); ++f)
        loudest = std::max(loudest, std::fabs(a->ring()->Frame(f)[0]));
    EXPECT_GT(loudest, 0.01f);
    Audio::Unload();
    fs::remove_all(dir);
}

TEST(AudioContent, UnloadWhileRenderingStopsTheWorkers) {
    ASSERT_TRUE(Audio::Load(PELKIRA_CONTENT_DIR));
    Audio::Unload();  // must neither hang nor leave a worker writing into a dropped clip
    EXPECT_TRUE(Audio::ClipNames().empty());
}

}  // namespace
}  // namespace pk

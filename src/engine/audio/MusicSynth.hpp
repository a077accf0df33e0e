#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioRing.hpp"
#include "engine/audio/MusicScore.hpp"

namespace pk {

// Renders a score to interleaved stereo at the mixer's rate: every note is synthesised into the
// dry mix and the sends, the echo and the room run over the sends, and the whole is brought to
// the score's level (its RMS, with the peak kept under -3 dBFS).
//
// A looping score is rendered a few seconds past its end and that tail (held notes, echoes, the
// room) is folded back onto its start, so the last frame runs into the first without a seam and
// the room never empties at the loop point. A score that does not loop keeps its tail.
//
// `cancel`, when given, is polled between blocks; a cancelled render returns what it has.
// This holds the whole render in float: the game bakes its clips with MusicBake instead.
std::vector<float> RenderMusic(const MusicScore& score, const std::atomic<bool>* cancel = nullptr);

std::shared_ptr<AudioClip> RenderMusicClip(const std::string& name, const MusicScore& score);

// Frames the rendered score will have, known before rendering (for reserving its clip).
std::int64_t MusicFrames(const MusicScore& score);

// The synthesis of a score in successive blocks, before its level is set: it holds only the notes
// sounding at the current frame, the echo's delay lines and the room, whatever the tune's length.
// A loop runs on past its end by the tail that is folded back. Any cut into blocks gives the same
// samples.
class MusicRenderer {
  public:
    static constexpr std::int64_t kNotEndless = std::numeric_limits<std::int64_t>::min();

    // The score must outlive the renderer. Given `endlessFrom`, the form repeats without end,
    // each repeat's tail running on into the next, and the render begins at that frame (which may
    // be negative: a lead-in from the repeat before the first, the notes that would have begun
    // earlier left out).
    explicit MusicRenderer(const MusicScore& score, std::int64_t endlessFrom = kNotEndless);
    ~MusicRenderer();
    MusicRenderer(const MusicRenderer&) = delete;
    MusicRenderer& operator=(const MusicRenderer&) = delete;

    std::int64_t totalFrames() const;  // the score's frames and, for a loop, its tail
    std::int64_t position() const;     // the next frame it renders
    // Renders the next frames (at most what is left), overwriting `out`; returns how many.
    int Render(float* out, int frames);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Fills a clip reserved for a score (MusicFrames long) a step at a time, so the work can be cut
// into slices as short as wanted: on a worker, or between the frames of a game without threads.
// The clip is marked ready, all at once, after the last step: the level is known only then.
// It holds a few megabytes while it works: a loop's first seconds in float, until its tail is
// folded onto them, and one block of the clip (a jingle, a few seconds long, is kept whole).
// The clip holds the same samples as RenderMusic, but for its 16-bit rounding.
class MusicBake {
  public:
    // Without a clip it only measures: gain() is the level it would have set.
    MusicBake(std::shared_ptr<const MusicScore> score, std::shared_ptr<AudioClip> clip);
    ~MusicBake();
    MusicBake(const MusicBake&) = delete;
    MusicBake& operator=(const MusicBake&) = delete;

    // Renders about `frames` more; true once the clip is complete (and from then on).
    bool Step(int frames);
    bool done() const { return done_; }
    // The gain that brings the render to the score's level, once done.
    float gain() const { return gain_; }

  private:
    void Finish();

    std::shared_ptr<const MusicScore> score_;
    std::shared_ptr<AudioClip> clip_;
    MusicRenderer renderer_;
    std::int64_t frames_ = 0;  // the clip's
    std::int64_t head_ = 0;    // a loop's first frames, kept in `keep_` until the fold
    std::vector<float> keep_, block_;
    double sumSq_ = 0.0;
    float peak_ = 0.f;
    float gain_ = 1.f;
    bool done_ = false;
};

// A music loop played as it is made, instead of stored: first its level is measured (a whole
// render, a slice at a time, nothing kept; skipped when the score gives its `levelgain`) and a
// lead-in is rendered from the repeat before the first; then it renders ahead into a ring that the
// mixer reads (AudioClip::Streamed). It holds the ring, the notes sounding, the echo and the room:
// under a megabyte, where a stored minute of music takes 11 MB. It sounds as the stored loop does,
// the same notes at the same level, each repeat's tail running on into the next, and as seamless at
// its loop point.
class MusicStream {
  public:
    static constexpr double kLeadInSeconds = 12.0;
    MusicStream(std::shared_ptr<const MusicScore> score, std::shared_ptr<AudioRing> ring);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Measures and leads in, about `frames` more a call; true once the ring is marked ready.
    bool Prepare(int frames);
    bool prepared() const { return prepared_; }
    // Renders up to `frames` more into the ring; how many (0 when it is full, or not prepared).
    int Fill(int frames);
    float gain() const { return gain_; }
    const std::shared_ptr<AudioRing>& ring() const { return ring_; }

  private:
    void LeadIn();

    std::shared_ptr<const MusicScore> score_;
    std::shared_ptr<AudioRing> ring_;
    std::unique_ptr<MusicBake> measure_;
    std::unique_ptr<MusicRenderer> renderer_;
    std::vector<float> scratch_;
    float gain_ = 1.f;
    bool prepared_ = false;
};

}  // namespace pk

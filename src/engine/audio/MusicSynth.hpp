#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/MusicScore.hpp"

namespace pk {

// Renders a score to interleaved stereo at the mixer's rate: every note is synthesised into the
// dry mix and the sends, then the echo and the room run over the sends, and the whole is brought
// to the score's level (its RMS, with the peak kept under -3 dBFS).
//
// A looping score is rendered a few seconds past its end and that tail (held notes, echoes, the
// room) is folded back onto its start, so the last frame runs into the first without a seam and
// the room never empties at the loop point. A score that does not loop keeps its tail.
//
// `cancel`, when given, is polled between notes; a cancelled render returns what it has.
std::vector<float> RenderMusic(const MusicScore& score, const std::atomic<bool>* cancel = nullptr);

std::shared_ptr<AudioClip> RenderMusicClip(const std::string& name, const MusicScore& score);

// Frames the rendered score will have, known before rendering (for reserving its clip).
std::int64_t MusicFrames(const MusicScore& score);

}  // namespace pk

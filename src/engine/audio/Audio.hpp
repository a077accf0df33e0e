#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace pk {

// The game's clips by name, made from content at start-up:
//   content/sound/<name>.json   an effect's synthesis parameters, rendered at load
//   content/sound/<name>.wav    (or .ogg) a recorded effect, decoded at load
//   content/sound/<name>.music  a short jingle (the tree's level-ups), rendered after load
//   content/music/<name>.music  a music loop's note patterns, rendered after load
// Scores are parsed during Load, so every content error shows there. Their clips exist as soon
// as Load returns. The music loops are streamed: made as they play, a little ahead, so a minute of
// music costs no memory to speak of (AudioClip::Streamed, MusicStream); first each one's level is
// measured. The jingles are rendered into their clips. All of it is done by one worker thread
// (the loops first), or, on a platform without threads (the browser), a slice at a time by
// Pump(), which the frame loop calls. A voice started on a clip that is not ready yet waits and
// starts when it is.
class Audio {
  public:
    // Loads everything; false on a content error (file and field named in `error`, and logged).
    static bool Load(const std::string& contentDir, std::string* error = nullptr);
    // Loads only content/sound, jingles rendered before it returns: for tests and tools.
    static bool LoadEffects(const std::string& contentDir, std::string* error = nullptr);
    // None when no clip has that name.
    static const AudioClip* Clip(const std::string& name);
    static std::vector<std::string> ClipNames();
    static std::vector<std::string> MusicNames();
    // Whether the platform has threads (it does unless it says otherwise, before Load). Without,
    // nothing is rendered in the background: the frame loop calls Pump().
    static void SetThreaded(bool threads);
    // Whether the loops are streamed (the default) or rendered into stored clips, as the WAV
    // renderer and level checks that read a loop's samples want. Before Load.
    static void SetStreamed(bool streamed);
    // Without threads: renders music for about `budgetSeconds` (at least one slice of 43 ms of
    // music): the streams topped up first, then what is still to be made. Nothing to do when a
    // worker does it.
    static void Pump(double budgetSeconds);
    // Blocks until every jingle is rendered and every loop ready to play (or rendered, when
    // stored).
    static void WaitForMusic();
    // Stops the music workers and drops every clip (voices still playing keep theirs).
    static void Unload();
};

}  // namespace pk

#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace pk {

// The game's clips by name, made from content at start-up:
//   content/sound/<name>.json   an effect's synthesis parameters, rendered at load
//   content/sound/<name>.wav    (or .ogg) a recorded effect, decoded at load
//   content/music/<name>.music  a loop's note patterns, rendered by a worker after load
// Music clips exist (silent, at full length) as soon as Load returns and fill in within a few
// seconds; the mixer starts a loop that is not rendered yet as soon as its first frames are.
class Audio {
  public:
    // Loads everything; false on a content error (file and field named in `error`, and logged).
    static bool Load(const std::string& contentDir, std::string* error = nullptr);
    // Loads only the effects: for tests and tools that do not need the music.
    static bool LoadEffects(const std::string& contentDir, std::string* error = nullptr);
    // None when no clip has that name.
    static const AudioClip* Clip(const std::string& name);
    static std::vector<std::string> ClipNames();
    static std::vector<std::string> MusicNames();
    // Blocks until every music loop is rendered.
    static void WaitForMusic();
    // Stops the music workers and drops every clip (voices still playing keep theirs).
    static void Unload();
};

}  // namespace pk

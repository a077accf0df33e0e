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
// Scores are parsed during Load, so every content error shows there. Their clips exist (silent,
// at full length) as soon as Load returns and are rendered by background workers, the loops
// first: all of it within about three seconds on a desktop. A voice started on a clip that is not
// ready yet waits and starts when it is.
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
    // Blocks until every jingle and music loop is rendered.
    static void WaitForMusic();
    // Stops the music workers and drops every clip (voices still playing keep theirs).
    static void Unload();
};

}  // namespace pk

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pk {

// The per-user data folder, where the save and the stored preferences live. The platform sets
// it at start-up (SDL_GetPrefPath, or --data-dir); until then it is the working folder.
class Storage {
  public:
    static const std::string& dataPath() { return dataPath_; }
    // Sets the folder (created when missing); a trailing slash is added. False when it could not
    // be created; the folder is set all the same (writes to it then fail).
    static bool SetDataPath(std::string dir);
    // dataPath() + name.
    static std::string PathFor(std::string_view name) { return dataPath_ + std::string(name); }

    static std::optional<std::string> ReadFile(const std::string& path);
    // Writes through a temporary file in the same folder and renames it over `path`, so a crash
    // or a full disk never leaves a half-written file in its place.
    static bool WriteFileAtomic(const std::string& path, std::string_view bytes);
    // Called after each file written in full (the platform of a browser page copies the data
    // folder to the page's lasting storage then).
    static inline void (*afterWrite)(const std::string& path) = nullptr;

  private:
    static inline std::string dataPath_ = "./";
};

}  // namespace pk

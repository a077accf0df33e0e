#include "game/core/GM.hpp"

#include <filesystem>

#include "engine/scene/Time.hpp"
#include "engine/storage/Preferences.hpp"

namespace pk {

void GM::Awake() {
    // The game keeps nothing in stored preferences between launches: all progress and settings
    // live in the save file.
    // A first launch has no preferences file; clearing only an existing one keeps tests and tools
    // from leaving an empty file in their working folder.
    if (std::filesystem::exists(Preferences::FilePath())) Preferences::DeleteAll();
    Time::SetVSyncCount(0);
    Time::SetTargetFrameRate(90);
}

}  // namespace pk

#include "game/core/GM.hpp"

#include "engine/scene/Time.hpp"

namespace pk {

void GM::Awake() {
    // The game keeps nothing in stored preferences between launches: all progress and settings
    // live in the save file.
    if (clearStoredPreferences) clearStoredPreferences();
    Time::SetVSyncCount(0);
    Time::SetTargetFrameRate(90);
}

}  // namespace pk

#include "game/core/GM.hpp"

#include <filesystem>
#include <mutex>
#include <unordered_map>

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

std::size_t GM::SlotFor(std::type_index type) {
    // Keyed by the type itself, so the same type named from anywhere gets the same place.
    static std::mutex guard;
    static std::unordered_map<std::type_index, std::size_t> slots;
    std::lock_guard<std::mutex> lock(guard);
    return slots.try_emplace(type, slots.size()).first->second;
}

}  // namespace pk

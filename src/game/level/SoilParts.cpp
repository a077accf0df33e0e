/*
 * Looks up the pictures that make up a soil column and picks one by row, wrapping in both
 * directions.
 */
#include "game/level/SoilParts.hpp"

#include "engine/assets/Assets.hpp"

namespace pk {

std::vector<const Sprite*> SoilParts(const Sprite* first) {
    if (!first) return {};
    const std::vector<const Sprite*>* list = Assets::Animation(first->name + "_rows");
    if (!list || list->empty()) return {first};
    return *list;
}

const Sprite* SoilPartAt(const std::vector<const Sprite*>& parts, int row) {
    if (parts.empty()) return nullptr;
    const int n = static_cast<int>(parts.size());
    // With 3 parts, row -1 gives (-1 + 3) % 3 = 2, the last part.
    return parts[static_cast<std::size_t>(((row % n) + n) % n)];
}

}  // namespace pk

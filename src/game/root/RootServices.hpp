#pragma once

#include "game/core/ContentPalette.hpp"
#include "game/core/GM.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {

class PlayerController;

// The few things a root asks of the rest of the game, all through the hub. Each gives none when
// the scene holds no hub (or the hub no such manager); the root then grows in plain soil.
namespace RootServices {

inline PlayerManager* Player() {
    return GM::Player();
}
inline LevelManager* Level() {
    return GM::Level();
}
inline CollectibleManager* Collectibles() {
    return GM::Collectibles();
}
inline InsectsManager* Insects() {
    return GM::Insects();
}
inline PlayerController* Steering() {
    PlayerManager* p = GM::Player();
    return p ? p->controller : nullptr;
}
// The shared colours: the hub's, or a default palette when there is no hub.
inline const Palette& Colors() {
    static const Palette fallback{};
    GM* gm = GM::I();
    return gm ? static_cast<const Palette&>(*gm) : fallback;
}

}  // namespace RootServices
}  // namespace pk

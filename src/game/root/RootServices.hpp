#pragma once

#include "game/core/ContentPalette.hpp"
#include "game/core/GM.hpp"
#include "game/core/PlayerRecord.hpp"
#include "game/root/RootWorld.hpp"

namespace pk {

// The few things a root asks of the rest of the game, all through the hub. Each gives none when
// the scene holds no hub (or the hub no such answer); the root then grows in plain soil.
namespace RootServices {

// The player record: skills and counters.
inline PlayerRecord* Player() {
    return GM::Player();
}
inline RootSoil* Soil() {
    return GM::Find<RootSoil>();
}
inline RootCollection* Collectibles() {
    return GM::Find<RootCollection>();
}
inline RootCreatures* Insects() {
    return GM::Find<RootCreatures>();
}
inline RootRun* Run() {
    return GM::Find<RootRun>();
}
inline RootController* MainRoot() {
    RootRun* run = Run();
    return run ? run->MainRoot() : nullptr;
}
inline PlayerController* Steering() {
    RootRun* run = Run();
    return run ? run->Steering() : nullptr;
}
// The shared colours: the hub's, or a default palette when there is no hub.
inline const Palette& Colors() {
    static const Palette fallback{};
    GM* gm = GM::I();
    return gm ? static_cast<const Palette&>(*gm) : fallback;
}

}  // namespace RootServices
}  // namespace pk

#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pk {

class Scene;
class RootController;
class PlayerManager;

// A development scene for steering a root on its own: the hub, the player record with its
// steering input, an empty level with a cave below the surface, a camera that follows the tip, and
// the main root of a species, planted at once. With `scripted` set a script plays the pointer:
// it holds and sweeps left then right, curls the root into a loop, then lets go (for headless
// runs).
struct RootScenario {
    PlayerManager* player = nullptr;
    RootController* root = nullptr;
};

struct RootScenarioOptions {
    std::string species = "oak";
    // The pointer is played by the script (headless runs).
    bool scripted = false;
    // The on-screen stick steers as well (as on touch screens); the pointer still holds.
    bool stick = false;
    // The skills the player holds, with their levels: by default the sprouting ones, so the main
    // root fringes itself with radicelles and its sub-roots branch again.
    std::vector<std::pair<std::string, int>> skills = {
        {"radicelle", 1}, {"subSubRoots", 1}, {"subPivotChance", 4}};
    // Sky, grass and cave drawn as plain colour bands. Off when the caller dresses the scene with
    // the game's own backdrop art (game/scene).
    bool plainBackdrop = true;
};

// Loads the content catalogue from `contentDir` into the scene and builds the scene. On failure
// (content that does not load, an unknown species) returns a scenario without a root and says
// why in `error`.
RootScenario BuildRootScenario(Scene& scene, const std::string& contentDir,
                               const RootScenarioOptions& options, std::string& error);

// The band of air a little below the surface that the root falls through (min, max corners).
inline constexpr float kRootScenarioCaveLeft = -8.f, kRootScenarioCaveRight = 8.f;
inline constexpr float kRootScenarioCaveBottom = -2.4f, kRootScenarioCaveTop = -1.8f;

// Seconds the script sweeps the pointer, then curls the root into a loop; in all it holds for
// their sum.
inline constexpr float kRootScenarioSweepSeconds = 2.5f;
inline constexpr float kRootScenarioLoopSeconds = 4.f;
inline constexpr float kRootScenarioHoldSeconds =
    kRootScenarioSweepSeconds + kRootScenarioLoopSeconds;

}  // namespace pk

#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pk {

class Scene;
class RootController;
class PlayerManager;
class LevelSpawner;

// A development scene for steering a root through a real level: the hub, the player record with
// its steering input, a level built slice by slice from a recipe's baked slice files, a camera
// that follows the tip down the column, and the main root of a species, planted at once. With
// `scripted` set a script plays the pointer: it holds and sweeps left then right, curls the root
// into a loop, then lets go (for headless runs).
struct RootScenario {
    PlayerManager* player = nullptr;
    RootController* root = nullptr;
    LevelSpawner* spawner = nullptr;
    std::string recipe;               // the recipe the level was drawn from
    std::vector<std::string> slices;  // the level's slice files, top to bottom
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
    // The level recipe (empty: one drawn with the random source, so --seed picks it), or the
    // slice files themselves (they win over the recipe).
    std::string recipe;
    std::vector<std::string> slices;
    // Sky and grass drawn as plain colour bands. Off when the caller dresses the scene with
    // the game's own backdrop art (game/scene).
    bool plainBackdrop = true;
};

// Loads the content catalogue from `contentDir` into the scene and builds the scene; the slice
// files are read through the text resources. On failure (content that does not load, an unknown
// species or recipe) returns a scenario without a root and says why in `error`. A level whose
// slices cannot be built is not: the spawner reports it (LevelSpawner::error) and the scene shows
// the message.
RootScenario BuildRootScenario(Scene& scene, const std::string& contentDir,
                               const RootScenarioOptions& options, std::string& error);

// Seconds the script sweeps the pointer, then curls the root into a loop; in all it holds for
// their sum.
inline constexpr float kRootScenarioSweepSeconds = 2.5f;
inline constexpr float kRootScenarioLoopSeconds = 4.f;
inline constexpr float kRootScenarioHoldSeconds =
    kRootScenarioSweepSeconds + kRootScenarioLoopSeconds;

}  // namespace pk

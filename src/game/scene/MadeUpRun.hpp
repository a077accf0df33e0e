#pragma once

#include <string_view>

namespace pk {

class PlayerManager;
class Scene;

// A made-up run to show and judge the run's screens by (the screens preview and the screen-look
// tests): the first tree, a spent main root of 80 units with 321 points (a score of 4321), a
// combo, a deepest point, worms, fossils, drill money, 250 money and every money skill. Gives the
// game scene's player, or none when the scene has no player or the library no tree.
PlayerManager* StageMadeUpRun(Scene& scene);

// Opens one of the run's screens over a staged run as the game would reach it: "levelstart" (the
// panel over its veil), "hud" (the in-run stars), "levelend" (the ceremony over a sapling) or
// "payout". False for any other name, or when the screen is not in the scene.
bool ShowRunScreen(Scene& scene, PlayerManager& player, std::string_view which);

}  // namespace pk

#pragma once

namespace pk {

class PlayerManager;
class Scene;

// A made-up run to show and judge the run's screens by (the screens preview and the screen-look
// tests): the first tree, a spent main root of 80 units with 321 points (a score of 4321), a
// combo, a deepest point, worms, fossils, drill money, 250 money and every money skill. Gives the
// game scene's player, or none when the scene has no player or the library no tree.
PlayerManager* StageMadeUpRun(Scene& scene);

}  // namespace pk

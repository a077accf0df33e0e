#pragma once

#include <string>

namespace pk {

class GM;
class Scene;

// Where the game scene is built and what it reads.
struct GameSceneContext {
    Scene& scene;
    std::string contentDir;    // the authored content/ folder
    std::string generatedDir;  // build-time outputs (atlases)
    std::string dataDir;       // the per-user data folder (saves)
};

// Builds the one game scene in the context's scene: the hub with every manager, the catalogue
// loaded from the content folder, the camera rig and the screen camera. Returns the hub, or none
// when the content failed to load (the message is in the log).
GM* BuildGameScene(const GameSceneContext& ctx);

}  // namespace pk

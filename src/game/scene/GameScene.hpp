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
    // The content is the game's own, which the content checker proves in the tests: the names it
    // leaves unresolved are art still to be drawn and objects still to be built, not news for
    // the player. False for a content folder given with --content-dir.
    bool ownContent = true;
};

// Builds the one game scene in the context's scene: the hub with every manager, the catalogue
// loaded from the content folder, the camera rig and the screen camera. Returns the hub, or none
// when the content failed to load (the message is in the log).
GM* BuildGameScene(const GameSceneContext& ctx);

}  // namespace pk

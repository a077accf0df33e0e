#pragma once

namespace pk {

namespace app {
struct AppContext;
}

class GM;

// Builds the one game scene in the context's scene: the hub with every manager, the catalogue
// loaded from the content folder, the camera rig and the screen camera. Returns the hub, or none
// when the content failed to load (the message is in the log).
GM* BuildGameScene(app::AppContext& ctx);

}  // namespace pk

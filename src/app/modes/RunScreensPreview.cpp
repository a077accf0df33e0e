// pelkira --dev --run-screens levelstart | hud | levelend | payout
// The game scene with one of the run's screens opened on a made-up run (an oak, a score of
// 4321, every money skill), to look at its layout in portrait and landscape:
//   pelkira --headless --dev --run-screens payout --frames 900 --screenshot p.png
//   pelkira --headless --dev --run-screens payout --size 960x540 --frames 900 --screenshot l.png
// The payout waits for its OK button, which an input script can tap (ObjectiveNextButton).

#include <string>

#include "app/AppMode.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/GM.hpp"
#include "game/run/GameplayUI.hpp"
#include "game/run/LevelEnd.hpp"
#include "game/run/LevelStart.hpp"
#include "game/run/ObjectiveUI.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/Tree.hpp"
#include "game/scene/GameScene.hpp"
#include "game/scene/MadeUpRun.hpp"
#include "game/ui/SpriteAnimator.hpp"

namespace {

using namespace pk;

struct Director : Component {
    std::string which;

    void Start() override {
        PlayerManager* player = StageMadeUpRun(scene());
        if (!player) return;
        if (!ShowRunScreen(scene(), *player, which)) {
            LogError("--run-screens: the scene has no \"" + which + "\" screen to open");
        }
    }
};

void Build(app::AppContext& ctx) {
    const std::string which = ctx.args.Value("--run-screens");
    if (which != "levelstart" && which != "hud" && which != "levelend" && which != "payout") {
        ctx.error =
            "--run-screens: no screen \"" + which + "\" (known: levelstart, hud, levelend, payout)";
        return;
    }
    if (ctx.headless) Time::SetFixedFrameTime(true);
    GM* gm =
        BuildGameScene({ctx.scene, ctx.contentDir, ctx.generatedDir, ctx.dataDir, ctx.ownContent});
    if (!gm) {
        ctx.error = "--run-screens: the game's content failed to load; the log says where";
        return;
    }
    auto* d = ctx.scene.CreateObject("RunScreensPreview")->AddComponent<Director>();
    d->which = which;
}

app::AppModeRegistration reg{app::SceneMode{
    "--run-screens", "the game scene with one run screen open: levelstart, hud, levelend, payout",
    Build, true}};

}  // namespace

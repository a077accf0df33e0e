/*
 * Opens and closes the panel shown before a run. Show saves, fills the seed buttons and starts a
 * delayed tutorial hint; Hide removes the controls, starts the in-run display and fades the fog.
 * Both start their coroutine through the same routine handle.
 */
#include "game/run/LevelStart.hpp"

#include <string>

#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/FollowPlayer.hpp"
#include "game/core/GM.hpp"
#include "game/run/GameplayUI.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunSeams.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/TutorialHand.hpp"

namespace pk {

void LevelStart::Show() {
    if (SaveManager* save = GM::Save()) save->Save();
    gameObject()->SetActive(true);
    if (uiElements) uiElements->SetActive(true);
    if (CameraManager* cams = GM::Cam(); cams && cams->follow)
        cams->follow->customCamTarget = Vec3{0.f, 1.f, 0.f};
    const PlayerManager* player = GM::Find<PlayerManager>();
    const DataLibrary* lib = GM::Library();
    for (std::size_t i = 0; i < seedSelectionButtons.size(); ++i) {
        if (!seedSelectionButtons[i]) continue;
        const TreeData* data = nullptr;
        // Buttons beyond the held trees still get Init, with null, so each button is set on every
        // opening.
        if (player && lib && i < player->trees.size()) data = lib->Tree(player->trees[i]);
        seedSelectionButtons[i]->Init(data);
    }
    StartRoutine(routine, ShowRoutine());
}

Routine LevelStart::ShowRoutine() {
    if (treeInfo) treeInfo->SetActive(false);
    co_await Seconds(3.f);
    // Looked up after the wait, so the tutorial state tested is that of three seconds later.
    const PlayerManager* player = GM::Find<PlayerManager>();
    if (!player || !player->inTutorial || !player->tutorialHand) co_return;
    // The fingertip just above the button's right end, wherever the screen's shape put it.
    Vec3 at{0.28f, -1.5f, 0.f};
    if (plantButton) {
        const Vec3 button = plantButton->transform().position() + Vec3{0.28f, 0.13f, 0.f};
        const Transform* parent = player->tutorialHand->transform().parent();
        // The button's position is in world space, so it is converted into the space of the hand's
        // parent; z is then set to 0.
        at = parent ? parent->InverseTransformPoint(button) : button;
        at.z = 0.f;
    }
    player->tutorialHand->Point(at);
}

void LevelStart::Hide() {
    if (uiElements) uiElements->SetActive(false);
    // GameplayUI::Init reads the player's current tree for its first threshold, so the tree must
    // be chosen before this call.
    if (GameplayUI* hud = GM::Find<GameplayUI>()) hud->Init();
    StartRoutine(routine, HideRoutine());
}

Routine LevelStart::HideRoutine() {
    float t = 0.f;
    while (t < 1.f) {
        if (fog) fog->color = Color{0.f, 0.f, 0.f, 1.f - t};
        co_await NextFrame();
        // Two units a second make the fade last half a second; at t = 0.25 the alpha is 0.75.
        t += 2.f * Time::deltaTime();
    }
}

std::string LevelStart::ScoresText(const TreeData& data) {
    std::string out;
    for (const TreeLvl& lvl : data.levels) out += std::to_string(lvl.Score()) + "\n";
    return out;
}

void LevelStart::ShowTreeInfo(const TreeData& data) {
    if (treeName) treeName->text = data.displayName;
    if (treeDescription) treeDescription->text = data.description;
    if (treeIcon) {
        const Sprite* look = nullptr;
        // The look comes from entry 1, so a species with fewer than two levels, or no frames
        // there, sets a null sprite and the previous species' look does not linger.
        if (data.levels.size() > 1 && !data.levels[1].idleAnim.frames.empty())
            look = data.levels[1].idleAnim.frames.front();
        treeIcon->sprite = look;
        treeIcon->transform().localPosition = data.infoOffset;
    }
    if (treeScores) treeScores->text = ScoresText(data);
}

}  // namespace pk

/*
 * Turns the live score into a tree level once a frame and shows that level as lit stars and a
 * next-threshold label. Init resets the remembered level, Update compares it with the new one, and
 * a rise starts LevelUpRoutine, which rewrites the label. The stars are set from the level itself,
 * so they do not depend on the routine.
 */
#include "game/run/GameplayUI.hpp"

#include <algorithm>

#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/GM.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/ScoreRules.hpp"
#include "game/ui/QuorUtil.hpp"

namespace pk {

void GameplayUI::Init() {
    gameObject()->SetActive(true);
    previousLevel = 0;
    const PlayerManager* player = GM::Find<PlayerManager>();
    if (levelThresholdText && player && player->currentTree && !player->currentTree->levels.empty())
        levelThresholdText->text = std::to_string(player->currentTree->levels.front().Score());
}

std::string GameplayUI::ThresholdText(const TreeData& data, std::int32_t level) {
    // Level 1 shows entry 0, the text Init sets. With four entries level 5 gives "MAX", as does a
    // level of 0.
    const std::int32_t next = level - 1;
    if (next >= 0 && static_cast<std::size_t>(next) < data.levels.size())
        return std::to_string(data.levels[static_cast<std::size_t>(next)].Score());
    return "MAX";
}

void GameplayUI::Update() {
    PlayerManager* player = GM::Find<PlayerManager>();
    if (!player || !player->currentRoot || !player->currentTree) return;
    const std::int32_t level = player->currentTree->GetLevel(ScoreRules::Score());
    if (previousLevel < level) {
        if (player->Skill("starWater")) {
            RootController* root = player->currentRoot.get();
            // Capped at full health: 30 of 100 becomes 80, 70 of 100 becomes 100.
            root->health = std::min(root->maxHealth, root->health + 0.5f * root->maxHealth);
        }
        StartRoutine(routine, LevelUpRoutine(level));
    }
    // Follows a drop too, so climbing back counts as a new rise.
    previousLevel = level;
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->sprite = static_cast<std::int32_t>(i) < level - 1 ? on : off;
}

Routine GameplayUI::LevelUpRoutine(std::int32_t level) {
    co_await QuorUtil::ScaleBopRoutine(starContainer.get(), 1.f, 1.1f, 0.2f, false);
    // Looked up after the wait, as the player or its tree may have changed meanwhile.
    const PlayerManager* player = GM::Find<PlayerManager>();
    if (!player || !player->currentTree) co_return;
    std::string text = ThresholdText(*player->currentTree, level);
    if (levelThresholdText) StartRoutine(QuorUtil::BopText(levelThresholdText, text));
    co_await QuorUtil::ScaleBopRoutine(levelThresholdContainer.get(), 1.f, 1.1f, 0.2f, false);
}

}  // namespace pk

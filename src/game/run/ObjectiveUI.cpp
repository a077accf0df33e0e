/*
 * Pays the player for a finished run in one coroutine that Init starts. BonusLines works out the
 * rewards as plain data, and DisplayNewObjective turns each into a line on the screen, placed by
 * NextLinePosition. The routine then polls okButtonSignal, which ObjectiveNextButton sets from its
 * click. After that the rewards are summed, added to the player's money and saved, and a
 * transition owned by PlayerManager calls GoToWorld. The order matters: the score and the slot are
 * read before the level advances, and the main root is destroyed only at the very end.
 */
#include "game/run/ObjectiveUI.hpp"

#include <cmath>

#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/ContentObjective.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/DataLibrary.hpp"
#include "game/core/FollowPlayer.hpp"
#include "game/core/GM.hpp"
#include "game/level/LevelManager.hpp"
#include "game/root/RootController.hpp"
#include "game/run/Counters.hpp"
#include "game/run/LevelStart.hpp"
#include "game/run/ObjectiveBonusUI.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunSeams.hpp"
#include "game/run/ScoreRules.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/QuorUtil.hpp"

namespace pk {

namespace {

// Rounds down before the conversion, so a part of a step pays nothing: 2.9 gives 2. Below zero it
// still goes down, -0.5 giving -1, where a bare cast would give 0.
std::int32_t Floor(float v) {
    return static_cast<std::int32_t>(std::floor(v));
}

}  // namespace

std::vector<BonusLine> ObjectiveUI::BonusLines(const PlayerManager& p, float score,
                                               std::int32_t completion) {
    std::vector<BonusLine> lines;
    const auto n = [](std::int32_t v) { return std::to_string(v); };
    // This line is listed even when it pays 0; the others need their upgrade. A score of 3450 pays
    // 3$.
    lines.push_back({"SCORE", "1$ per 1000", Floor(score / 1000.f)});
    if (p.GetUpgrade("prospection") >= 1) {
        // Negated before rounding: a stored depth of -12.7 pays 12.
        const std::int32_t d = Floor(-p.currentMaxDepth);
        lines.push_back({"MAX DEPTH", n(d) + " m\n(1$ per m)", d});
    }
    // Whole steps are counted first and multiplied after: at level 3 a score of 25000 pays 3 * 2 =
    // 6, not 7.
    if (std::int32_t h = p.GetUpgrade("honey"); h > 0)
        lines.push_back({"HONEY", n(h) + "$ per 10000", h * Floor(score / 10000.f)});
    if (std::int32_t s = p.GetUpgrade("starMoney"); s > 0)
        lines.push_back({"PRUNING", n(s) + "$ per star", s * completion});
    if (p.GetUpgrade("drillMoney") >= 1) {
        const std::int32_t m = Floor(p.drillMoneyCounter);
        lines.push_back({"MONEY DRILL", n(m) + " m\n(1$ per m)", m});
    }
    if (std::int32_t f = p.GetUpgrade("fossileMoney"); f > 0)
        lines.push_back({"FOSSILE RESEARCH",
                         n(p.fossilesCollected) + " fossiles\n(" + n(f) + "$ per fossile)",
                         p.fossilesCollected * f});
    // Half the combo is rounded down before the level multiplies it: x5 at level 3 pays 2 * 3 = 6.
    // The starting combo of 1 pays 0.
    if (std::int32_t g = p.GetUpgrade("fungusMoney"); g > 0)
        lines.push_back({"TRUFFLES",
                         "x" + ShortestText(p.comboMultiplier) + " combo\n(" + n(g) + "$ per 2x)",
                         Floor(p.comboMultiplier * 0.5f) * g});
    // Full tens only: 27 worms at level 2 pay 2 * 2 = 4.
    if (std::int32_t w = p.GetUpgrade("wormMoney"); w > 0)
        lines.push_back({"WORM SPAGHETTI",
                         n(p.wormsCollected) + " worms\n(" + n(w) + "$ per 10 worms)",
                         Floor(static_cast<float>(p.wormsCollected) / 10.f) * w});
    return lines;
}

void ObjectiveUI::Init(std::vector<LevelObjective> levelObjectives) {
    StartRoutine(routine, ProcessObjectivesRoutine(std::move(levelObjectives)));
}

Routine ObjectiveUI::ProcessObjectivesRoutine(std::vector<LevelObjective> /*levelObjectives*/) {
    PlayerManager* player = GM::Find<PlayerManager>();
    if (!player) co_return;

    // 1. The main root stays (its length is the score) but no longer shows.
    if (RootController* root = player->currentRoot.get()) root->gameObject()->SetActive(false);
    // The fraction is dropped for display only; the bonus lines work from the unrounded score.
    const auto displayScore = static_cast<long long>(ScoreRules::Score());
    if (totalScore) totalScore->text.clear();
    if (moneyCounter) moneyCounter->text = std::to_string(player->money) + "$";
    if (titleBkg) QuorUtil::AlphaLerp(titleBkg, 0.f);

    // 2. The background glows in.
    for (float t = 0.f; t < 1.f; t += Time::deltaTime()) {
        if (bkg) bkg->material.SetFloat("_HoloStrength", 0.15f * t);
        co_await NextFrame();
    }

    // 3. The score.
    if (titleBkg) StartRoutine(QuorUtil::AlphaLerpRoutine(titleBkg, 0.f, 0.5f, 1.f));
    // The title fade was started without waiting, so it runs while the score text appears. The
    // bonus lines do wait for that text.
    if (totalScore) co_await QuorUtil::AppearText(totalScore, std::to_string(displayScore));

    // 4-5. The bonus lines, one after the other. Pruning pays on the slot's tree level, read
    // before the level advances.
    objectiveBonusUIs.clear();
    // Portrait places lines from this position and landscape from the list's size, so both are
    // reset before the first line.
    objectivePos = firstLinePos;
    std::int32_t completion = 0;
    LevelManager* level = GM::Find<LevelManager>();
    LevelSlots* slots = GM::Find<LevelSlots>();
    // The slot's own value wins. Without a slot the held species' level for this score stands in,
    // and with neither the value stays 0, so pruning pays nothing.
    if (LevelData* slot = slots && level ? slots->LevelSlot(level->currentLevel) : nullptr)
        completion = slot->Completion;
    else if (player->currentTree)
        completion = player->currentTree->GetLevel(ScoreRules::Score());
    for (const BonusLine& line : BonusLines(*player, ScoreRules::Score(), completion))
        co_await DisplayNewObjective(line.title, line.description, line.reward);

    // 6. The player reads them and presses OK.
    co_await WaitForOkSignal();

    // 7-8. The lines count away into one total.
    std::int32_t total = 0;
    // The last line starts first, but no count is awaited, so they all run together. The total is
    // summed from the lines still on the screen, not from BonusLines, so a line that was never
    // spawned adds nothing.
    for (auto it = objectiveBonusUIs.rbegin(); it != objectiveBonusUIs.rend(); ++it) {
        ObjectiveBonusUI* line = it->get();
        if (!line) continue;
        total += line->rewardAmount;
        line->StartRoutine(line->Count());
    }
    const DataLibrary* lib = GM::Library();
    if (moneyCounter) {
        if (lib) moneyCounter->color = lib->Color.white;
        // Shows the gain alone; the player's money is still unchanged here.
        co_await QuorUtil::BopText(moneyCounter, "+" + std::to_string(total) + "$");
    }
    co_await Seconds(0.4f);

    // 9. Paid: the money, the next level, the save.
    player->money += total;
    if (level) level->currentLevel += 1;
    if (moneyCounter && lib) moneyCounter->color = lib->Color.money;
    // Saved once the money and the level have both changed, and before the closing animation, so
    // the save does not depend on that animation finishing.
    if (SaveManager* save = GM::Save()) save->Save();
    if (moneyCounter) co_await QuorUtil::BopText(moneyCounter, std::to_string(player->money) + "$");
    co_await Seconds(0.4f);

    // 11. Off to the world map.
    if (WorldMapEntry* map = GM::Find<WorldMapEntry>()) map->HideBackButton();
    // The transition runs on the player, so it carries on when GoToWorld switches this object off.
    // This object must stay alive until the screen is dark, because the callback holds a pointer
    // to it.
    player->Transition([this] { GoToWorld(); }, nullptr, 0.f);
}

Vec3 ObjectiveUI::NextLinePosition() {
    const CameraManager* cams = GM::Cam();
    const Vec3 portrait = objectivePos;
    // Moves on in landscape too, so the portrait position stays right if the view turns between
    // two lines.
    objectivePos = objectivePos + lineStep;
    if (!cams || !cams->currentlyHorizontalRatio) return portrait;
    // Landscape: the same index, in two columns of four.
    const int index = static_cast<int>(objectiveBonusUIs.size());
    // Index 5 gives column 1, row 1: with the default steps x is -1.15 + 2.3 = 1.15 and y is 0.45
    // - 0.44 = 0.01.
    const int column = index / 4;
    const int row = index % 4;
    return landscapeFirstLinePos + Vec3{landscapeColumnStep * static_cast<float>(column),
                                        lineStep.y * static_cast<float>(row), 0.f};
}

Routine ObjectiveUI::DisplayNewObjective(std::string text, std::string desc, std::int32_t reward) {
    if (!objectiveBonusUITemplate) co_return;
    ObjectiveBonusUI* line =
        QuorUtil::Spawn<ObjectiveBonusUI>(*objectiveBonusUITemplate, gameObject());
    if (!line) co_return;
    // Must come before the line joins the list: the list's size is this line's index, and adding
    // it first would shift every landscape place by one.
    line->transform().localPosition = NextLinePosition();
    objectiveBonusUIs.emplace_back(line);
    co_await line->Display(std::move(text), std::move(desc), reward);
}

Routine ObjectiveUI::WaitForOkSignal() {
    if (okButton) okButton->SetActive(true);
    while (!okButtonSignal) co_await NextFrame();
    // Cleared once seen, so the next payout waits for a press of its own.
    okButtonSignal = false;
    if (okButton) okButton->SetActive(false);
}

void ObjectiveUI::GoToWorld() {
    gameObject()->SetActive(false);
    PlayerManager* player = GM::Find<PlayerManager>();
    // The root was only hidden until now because the score is read from it; the payout has taken
    // its last reading.
    if (player && player->currentRoot) Destroy(player->currentRoot->gameObject());
    if (CameraManager* cams = GM::Cam(); cams && cams->follow)
        cams->follow->customCamTarget = Vec3{};
    if (WorldMapEntry* map = GM::Find<WorldMapEntry>()) {
        map->GoToWorld(true);
        return;
    }
    // With no world map in the scene (the run scenario, the screens' preview), the next level slot
    // is prepared at once, as the map's play button would.
    if (player) player->NewSeedling();
    if (LevelStart* start = GM::Find<LevelStart>()) start->Show();
}

void ObjectiveNextButton::OnPointerClick(const PointerEventData& e) {
    // Only raises the flag; WaitForOkSignal picks it up on its next pass. With no payout in the
    // scene the click just gets its usual handling.
    if (ObjectiveUI* payout = GM::Find<ObjectiveUI>()) payout->okButtonSignal = true;
    QuorInteractable::OnPointerClick(e);
}

}  // namespace pk

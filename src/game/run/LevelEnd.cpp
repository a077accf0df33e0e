/*
 * Plays the sequence that closes a run as one coroutine, started by Init. LevelEndRoutine works
 * out the tree level from the score, then awaits its steps in order: growth through TreeAnimation,
 * the records through RecordRun, the star payout, the camera rise and the hand-over in
 * OpenObjectiveUI. Its level n stands for n - 1 stars, which is why the star loops run to level -
 * 1. TreeAnimation still uses the player's root, so the run's objects are destroyed only at the
 * end.
 */
#include "game/run/LevelEnd.hpp"

#include <algorithm>

#include "engine/math/Curve.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "game/core/AudioManager.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/FollowPlayer.hpp"
#include "game/core/GM.hpp"
#include "game/core/QuorMath.hpp"
#include "game/core/SFX.hpp"
#include "game/level/LevelManager.hpp"
#include "game/level/LevelSpawner.hpp"
#include "game/root/RootController.hpp"
#include "game/run/ObjectiveUI.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunSeams.hpp"
#include "game/run/ScoreRules.hpp"
#include "game/run/Tree.hpp"
#include "game/ui/QuorUtil.hpp"
#include "game/ui/SpriteAnimator.hpp"

namespace pk {

namespace {

FollowPlayer* Follower() {
    CameraManager* cams = GM::Cam();
    return cams ? cams->follow : nullptr;
}

// The level slot the run was played on: the map spot of the current level.
LevelData* CurrentSlot() {
    LevelSlots* slots = GM::Find<LevelSlots>();
    LevelManager* level = GM::Find<LevelManager>();
    return slots && level ? slots->LevelSlot(level->currentLevel) : nullptr;
}

void SetActive(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

void LevelEnd::Init(Tree* treeObject) {
    gameObject()->SetActive(true);
    currentTree = treeObject;
    StartRoutine(levelEndRoutine, LevelEndRoutine());
}

// Falls back to the tree's own object when it has no renderer, and gives null without a tree. The
// animation loops ask again each frame instead of keeping the pointer across a wait.
GameObject* LevelEnd::TreeSprite() const {
    Tree* tree = currentTree.get();
    if (!tree) return nullptr;
    return tree->rend ? tree->rend->gameObject() : tree->gameObject();
}

std::vector<std::string> LevelEnd::SplitAlternatives(const std::string& entry) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = entry.find(',', start);
        // After the last comma the count is huge, and substr cuts it at the end of the string.
        // "Nice,Great" gives two entries, "Nice," gives "Nice" and "", and an empty entry gives
        // one empty string.
        out.push_back(entry.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

std::string LevelEnd::GetSuccessText(std::int32_t success) const {
    if (success < 0 || static_cast<std::size_t>(success) >= successTexts.size()) return {};
    return QuorUtil::PickRandom(SplitAlternatives(successTexts[static_cast<std::size_t>(success)]))
        .value_or(std::string{});
}

// The slot takes this run's values as they are, while the records keep the extremes: with a depth
// record of -8, a run to -12.3 sets -12.3 and one to -5 changes nothing. The player's
// currentMaxDepth must still be this run's.
void LevelEnd::RecordRun(PlayerManager& player, LevelData* slot, std::int32_t level, float score,
                         const std::string& treeId) {
    if (slot) slot->Completion = level;
    // Both are heights, 0 or below: the deeper is the lower.
    player.allTimeMaxDepth = std::min(player.allTimeMaxDepth, player.currentMaxDepth);
    player.allTimeScore += score;
    player.allTimeMaxScore = std::max(player.allTimeMaxScore, score);
    if (slot) slot->treeId = treeId;
}

Routine LevelEnd::LevelEndRoutine() {
    PlayerManager* player = GM::Find<PlayerManager>();
    const TreeData* species = player ? player->currentTree : nullptr;

    // 1-2. The panel as it opens: no counter, no praise, every star hidden in its place.
    SetActive(seedStarBkg.get(), false);
    if (successText) successText->gameObject()->SetActive(false);
    if (totalScoreText)
        totalScoreText->text = std::to_string(static_cast<long long>(ScoreRules::Score()));
    // An earlier ceremony flew the stars to the counter, so each is put back: five stars stand
    // 0.16 apart, from -0.32 to 0.32.
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        stars[i]->gameObject()->SetActive(false);
        stars[i]->transform().localPosition = Vec3{0.16f * static_cast<float>(i) - 0.32f, 0.f, 0.f};
    }

    // 3. The tree pops up in a third of a second.
    for (float t = 0.f; t < 1.f; t += 3.f * Time::deltaTime()) {
        if (GameObject* sprite = TreeSprite())
            sprite->transform().localScale = Vec3::One() * (t * t * t);
        co_await NextFrame();
    }
    if (GameObject* sprite = TreeSprite()) sprite->transform().localScale = Vec3::One();

    // 4-5. This run's stars, and a growth step for each.
    const std::int32_t level = species ? species->GetLevel(ScoreRules::Score()) : 1;
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->gameObject()->SetActive(static_cast<std::int32_t>(i) <= level - 2);
    for (std::int32_t i = 1; i <= level - 1; ++i) {
        // The bop is started, not awaited, so it plays along with the growth step; awaiting the
        // step keeps the steps one after another.
        if (static_cast<std::size_t>(i - 1) < stars.size() && stars[i - 1])
            StartRoutine(
                QuorUtil::ScaleBopRoutine(stars[i - 1]->gameObject(), 1.f, 1.5f, 0.2f, true));
        co_await TreeAnimation(i);
    }

    // 6. The run goes on record.
    if (player)
        RecordRun(*player, CurrentSlot(), level, ScoreRules::Score(),
                  species ? species->id : std::string{});

    // 7. Praise.
    const std::string praise = GetSuccessText(level);
    if (successText) {
        successText->text = praise;
        successText->gameObject()->SetActive(true);
    }
    if (successShadow) successShadow->text = praise;
    SetActive(seedStarBkg.get(), true);

    // 8. Each star flies into the seed-star counter.
    for (std::int32_t i = 1; i <= level - 1; ++i) {
        SpriteRenderer* star =
            static_cast<std::size_t>(i - 1) < stars.size() ? stars[i - 1] : nullptr;
        if (star && starTarget)
            co_await QuorUtil::Move(star->gameObject(), star->transform().localPosition,
                                    starTarget->transform().localPosition, 0.2f);
        if (seedStarBkg)
            StartRoutine(QuorUtil::ScaleBopRoutine(seedStarBkg.get(), 1.f, 1.5f, 0.2f, true));
        if (star) star->gameObject()->SetActive(false);
        // Paid for each passed threshold, even where the panel has no star to fly.
        if (player) {
            player->seedStarCount += 1;
            player->stars += 1;
            // Each star adds a fifth of 0.38, so a count of 3 gives 0.228 before rounding to the
            // pixel grid. The drawn width is passed back so that only the height changes.
            if (seedStarFiller)
                seedStarFiller->size =
                    Vec2{seedStarFiller->DrawnSize().x,
                         QuorMath::RoundToPixel(static_cast<float>(player->seedStarCount) / 5.f *
                                                0.38f)};
        }
        co_await Seconds(0.2f);
    }

    // 9-10. A moment to read it, then the praise and the counter go.
    co_await Seconds(1.f);
    if (successText) StartRoutine(QuorUtil::HideText(successText));
    if (successShadow) StartRoutine(QuorUtil::HideText(successShadow));
    if (seedStarBkg) co_await QuorUtil::ScaleHide(seedStarBkg.get(), 0.2f, true);

    // 11. The camera rises into the sky.
    if (FollowPlayer* follow = Follower()) {
        const Vec3 start = follow->customCamTarget;
        for (float t = 0.f; t < 1.f; t += Time::deltaTime()) {
            // Cubic ease in and out: at t = 0.25 e is 0.0625 and the target is up 0.5625 units; at
            // t = 0.5 both halves meet at 0.5. Adding to the saved start keeps the frames from
            // piling up.
            const float e = t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(2.f - 2.f * t, 3.f) / 2.f;
            follow->customCamTarget = start + Vec3{0.f, 9.f * e, 0.f};
            co_await NextFrame();
        }
    }

    // 12. The payout takes over; the run's objects go.
    OpenObjectiveUI();
    if (AudioManager* music = GM::Music())
        music->TransitionMusic(music->musicShop, music->musicWorld, music->musicGround);
    Hide();
    if (TownDay* town = GM::Find<TownDay>()) town->NewDay();
    if (player) player->DestroyRunObjects();
    if (LevelManager* lm = GM::Find<LevelManager>(); lm && lm->spawner)
        lm->spawner->DestroyRunObjects();
    co_await Seconds(1.f);
}

Routine LevelEnd::TreeAnimation(std::int32_t level) {
    PlayerManager* player = GM::Find<PlayerManager>();
    const TreeData* species = player ? player->currentTree : nullptr;
    if (!species) co_return;
    // Keeps the index inside the species' entries: with four of them, level 5 plays as 3 and shows
    // entry 2. A single entry gives 0, which skips the sprite change but still runs the loop
    // below.
    level = std::min(static_cast<std::int32_t>(species->levels.size()) - 1, level);
    Tree* tree = currentTree.get();
    if (tree && level >= 1) {
        if (tree->rend)
            tree->rend->SetAnimation(
                species->levels[static_cast<std::size_t>(level - 1)].idleAnim.frames, nullptr, 100,
                100);
        tree->level = level;
    }
    if (SFX* sfx = GM::Sfx();
        sfx && level >= 0 && static_cast<std::size_t>(level) < treeLevelSFXs.size())
        sfx->Play(treeLevelSFXs[static_cast<std::size_t>(level)], 1.f, 1.f);

    RootController* root = player->currentRoot.get();
    // Level 2 widens the line from 0.20 to 0.24 over a third of a second.
    const float lo = 0.08f * static_cast<float>(level) + 0.04f;
    const float hi = 0.08f * static_cast<float>(level + 1);
    for (float t = 0.f; t < 1.f; t += 3.f * Time::deltaTime()) {
        // Without treeCurve the scale stays at 1, while a missing trunkCurve gives the line a
        // straight ramp.
        if (GameObject* sprite = TreeSprite())
            sprite->transform().localScale =
                Vec3::One() * Mathf::Lerp(1.f, 1.1f, treeCurve ? treeCurve->Evaluate(t) : 0.f);
        if (root && root->lineR)
            root->lineR->widthMultiplier =
                Mathf::Lerp(lo, hi, player->trunkCurve ? player->trunkCurve->Evaluate(t) : t);
        co_await NextFrame();
    }
}

// Sends the camera target back to the origin, so it must come after the rise, which moves that
// same target.
void LevelEnd::OpenObjectiveUI() {
    gameObject()->SetActive(false);
    if (FollowPlayer* follow = Follower()) follow->customCamTarget = Vec3{};
    if (ObjectiveUI* payout = GM::Find<ObjectiveUI>()) {
        payout->gameObject()->SetActive(true);
        payout->Init({});
    }
}

void LevelEnd::Hide() {
    gameObject()->SetActive(false);
}

void LevelEnd::ClosePack() {
    SetActive(objectPackUI.get(), false);
}

}  // namespace pk

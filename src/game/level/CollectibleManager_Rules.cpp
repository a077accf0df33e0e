// What touching a collectible does: the touch test of a growing root's tip, the loop collection,
// the dug-rock reward, and each kind's rule with the skills that act on it.
#include <algorithm>

#include "engine/math/Random.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/scene/Time.hpp"
#include "game/core/GM.hpp"
#include "game/core/PlayerRecord.hpp"
#include "game/core/SFX.hpp"
#include "game/level/CollectibleManager.hpp"
#include "game/root/RootController.hpp"
#include "game/root/RootServices.hpp"

namespace pk {

namespace {

// A missing record reads as level 0, so the rules can put a skill into a formula without checking
// for a player first.
float Level(const PlayerRecord* p, SkillId key) {
    return p ? static_cast<float>(p->GetUpgrade(key)) : 0.f;
}
// False without a record; a branch guarded by this may therefore dereference the player, as Drink
// and Poison do.
bool Owned(const PlayerRecord* p, SkillId key) {
    return p && p->Skill(key);
}
// Without a record the multiplier is a neutral 1.
float Combo(const PlayerRecord* p) {
    return p ? p->comboMultiplier : 1.f;
}
// Gives the main root, not the root that touched something, and only while there is a player
// record.
RootController* Current(const PlayerRecord* p) {
    return p ? RootServices::MainRoot() : nullptr;
}

void PlayOne(const std::vector<const AudioClip*>& clips, float pitch) {
    SFX* sfx = GM::Sfx();
    // An empty list has to leave here, since the draw below would index into nothing.
    if (!sfx || clips.empty()) return;
    sfx->Play(clips[static_cast<std::size_t>(Random::Range(0, static_cast<int>(clips.size())))],
              pitch, 1.f);
}

// The price of a mineral (or a sapphire, priced 250) with the player's base-score skill and the
// current root's mineral factor.
float MineralFactor(const PlayerRecord* p) {
    const RootController* root = Current(p);
    const float mul = root ? root->mineralMultiplier : 1.f;
    // The root's factor scales only the skill's bonus. Level 10 with a factor of 1.5 gives 1 +
    // 0.01 * 10 * 1.5 = 1.15; at level 0 the result is 1 whatever the root.
    return 1.f + 0.01f * Level(p, "mineralBaseScore") * mul;
}

}  // namespace

// Probes a small grid of points around the tip, 0.01 apart across and 0.04 apart in height, with
// the upper ends of collectRange left out. The scan goes on after the root has been stopped, so
// one touch can take several collectibles.
void CollectibleManager::TryCollect(RootController& root) {
    PlayerRecord* player = GM::Player();
    const bool piercing = Owned(player, "piercingRoot");
    for (float rx = collectRange.x; rx < collectRange.y; rx += 1.f) {
        for (float rz = collectRange.z; rz < collectRange.w; rz += 1.f) {
            const Vec3 probe = root.tipPosition + Vec3{0.01f * rx, 0.04f * rz, 0.f};
            CollectibleData* d = GetDataAtGridPos(WorldToGrid(probe));
            // Neighbouring probes can land on the same collectible, and it stays in place while it
            // fades; the flag keeps it from paying again.
            if (!d || d->collecting) continue;
            switch (d->type) {
                case CollectibleType::Water:
                    // A root that cannot drink grows on through water and leaves it there for
                    // others.
                    if (d->value >= 0.55f && !root.cannotDrink) {
                        Drink(root, NoiseToWaterLevel(d->value));
                        StartCollecting(d);
                        // Water stops an ordinary root, but a pivot or any root of a player with
                        // piercingRoot grows on.
                        if (!root.isPivot && !piercing) {
                            if (root.lineR) root.lineR->widthMultiplier = 0.04f;
                            root.StopGrowth();
                        }
                    }
                    // Goes to the next probe, past the shared ending below, because water has its
                    // own rule for stopping.
                    continue;
                case CollectibleType::Mineral:
                    // Solid kinds count from 0.8 and liquids from 0.55. Anything weaker is passed
                    // over without stopping the root.
                    if (d->value < 0.8f) continue;
                    CollectCoin(d->collectibleLevel);
                    break;
                case CollectibleType::Mycelium:
                    if (d->value < 0.8f) continue;
                    CollectMycelium();
                    break;
                case CollectibleType::Saphire:
                    if (d->value < 0.8f) continue;
                    CollectSaphire(root);
                    break;
                case CollectibleType::Poison:
                    if (d->value < 0.55f) continue;
                    Poison(root, NoiseToWaterLevel(d->value));
                    break;
                case CollectibleType::Oil:
                    if (d->value < 0.55f) continue;
                    Oil(root, NoiseToWaterLevel(d->value));
                    break;
            }
            StartCollecting(d);
            // piercingRoot does not help here: for every kind but water, only a pivot grows on.
            if (!root.isPivot) root.StopGrowth();
        }
    }
}

// No single root touches these, so liquids act on the main root and are left alone when there is
// none. Minerals need no root. Nothing here stops growth.
void CollectibleManager::CollectAll(const std::vector<CollectibleData*>& toCollect) {
    PlayerRecord* player = GM::Player();
    RootController* root = Current(player);
    for (CollectibleData* d : toCollect) {
        if (!d || d->collecting) continue;
        bool taken = false;
        switch (d->type) {
            case CollectibleType::Water:
                if (d->value >= 0.55f && root && !root->cannotDrink) {
                    Drink(*root, NoiseToWaterLevel(d->value));
                    taken = true;
                }
                break;
            case CollectibleType::Mineral:
                if (d->value >= 0.8f) {
                    CollectCoin(d->collectibleLevel);
                    taken = true;
                }
                break;
            case CollectibleType::Poison:
                if (d->value >= 0.55f && root) {
                    Poison(*root, NoiseToWaterLevel(d->value));
                    taken = true;
                }
                break;
            case CollectibleType::Oil:
                if (d->value >= 0.55f && root) {
                    Oil(*root, NoiseToWaterLevel(d->value));
                    taken = true;
                }
                break;
            case CollectibleType::Mycelium:
            case CollectibleType::Saphire:
                break;  // a loop does not gather these
        }
        // Only what was really taken fades out; the rest stays in the field for a later touch.
        if (taken) StartCollecting(d);
    }
}

// Pays for any collectible as a mineral of level `value`, whatever its kind was and with no
// threshold. The type is overwritten for good.
void CollectibleManager::RemoteCollect(CollectibleData* data, std::int32_t value) {
    if (!data) return;
    data->value = static_cast<float>(value);
    data->type = CollectibleType::Mineral;
    CollectCoin(value);
    StartCollecting(data);
}

void CollectibleManager::Heal(RootController& root, std::int32_t level) {
    PlayerRecord* player = GM::Player();
    // A side root passes the water to its parent, without the absorbtion bonus. For level 2 and
    // absorbtion 1 the parent gains 0.4 * 2 = 0.8, while a root with no parent gains 0.4 * 3 =
    // 1.2. Both are capped at maxHealth.
    if (RootController* parent = root.parent.get()) {
        parent->health =
            std::min(parent->health + 0.4f * static_cast<float>(level), parent->maxHealth);
        parent->thirst = 1.f;
    } else {
        root.health =
            std::min(root.health + 0.4f * (static_cast<float>(level) + Level(player, "absorbtion")),
                     root.maxHealth);
    }
    root.thirst = 1.f;
    // CollectSaphire heals through here too, so a sapphire also counts as water collected.
    if (player) player->waterCollected += 1;
}

void CollectibleManager::SplitCurrent(int times) const {
    RootController* root = Current(GM::Player());
    if (!root) return;
    for (int i = 0; i < times; ++i) root->Split(true, 0.f);
}

void CollectibleManager::Drink(RootController& root, std::int32_t level) {
    PlayerRecord* player = GM::Player();
    Heal(root, level);
    if (Owned(player, "waterSprout")) root.Split(false, 0.f);
    // The boost goes to the main root even when a side root did the drinking.
    if (Owned(player, "waterBoost"))
        if (RootController* current = Current(player)) current->speedBoost += 0.3f;
    if (Owned(player, "waterCombo")) player->AddToCombo(0.01f);
    // The cast drops the fraction: a combo of 1.9 still pays 1 coin.
    if (Owned(player, "waterScore")) player->coins += static_cast<std::int32_t>(Combo(player));
    // Bigger water sounds deeper: level 1 plays at pitch 1.3, level 3 at 0.9.
    PlayOne(drinkSounds, 1.5f - 0.2f * static_cast<float>(level));
}

void CollectibleManager::CollectCoin(std::int32_t level) {
    PlayerRecord* player = GM::Player();
    if (player) {
        // Rounded down once, after all factors: 1.15 * 10 * 1.5 = 17.25 pays 17.
        player->coins += static_cast<std::int32_t>(
            MineralFactor(player) * static_cast<float>(CollectibleData::MineralValue(level)) *
            Combo(player));
        player->mineralCollected += 1;
    }
    if (Owned(player, "mineralSplit")) SplitCurrent(4);
    if (Owned(player, "mineralBoost"))
        if (RootController* current = Current(player)) current->speedBoost += 1.5f;
    PlayOne(mineralSounds, 1.5f - 0.2f * static_cast<float>(level));
}

void CollectibleManager::CollectMycelium() {
    PlayerRecord* player = GM::Player();
    if (!player) return;
    // Paid before the combo grows, so a mycelium does not raise its own price. fungalScore 2 at
    // combo 1.5 pays 300; at level 0 it pays nothing, yet the combo still rises by 0.1.
    player->coins +=
        static_cast<std::int32_t>(Level(player, "fungalScore") * 100.f * Combo(player));
    player->AddToCombo(0.1f * Level(player, "fungalCombo") + 0.1f);
    player->fungusCollected += 1;
    if (Owned(player, "fungalSprout")) SplitCurrent(4);
    if (RootController* current = Current(player))
        current->health += 0.2f * Level(player, "fungalWater");
}

void CollectibleManager::CollectSaphire(RootController& root) {
    PlayerRecord* player = GM::Player();
    if (player) {
        player->coins += static_cast<std::int32_t>(MineralFactor(player) * 250.f * Combo(player));
        player->mineralCollected += 1;
    }
    if (Owned(player, "mineralSplit")) SplitCurrent(4);
    // Unlike the split and the boost, the healing goes to the touching root or its parent.
    Heal(root, 1);
    if (Owned(player, "mineralBoost"))
        if (RootController* current = Current(player)) current->speedBoost += 1.5f;
    PlayOne(mineralSounds, 1.1f);
}

void CollectibleManager::Poison(RootController& root, std::int32_t v) {
    PlayerRecord* player = GM::Player();
    // Immunity holds only while this root is boosted, and leaving here also skips the poisonScore
    // coins.
    if (Owned(player, "poisonImmune") && root.speedBoost > 0.1f) return;
    const float vf = static_cast<float>(v);
    // Resistance lowers only the second amount passed to Hurt. With v = 2, level 3 and a
    // multiplier of 1, it is 0.2 * 2 * 0.7 = 0.28, while the first stays 0.2.
    const float resist = 1.f - 0.1f * Level(player, "poisonResistance") * root.poisonMultiplier;
    const GM* gm = GM::I();
    root.Hurt(0.1f * vf, 0.2f * vf * resist, 0.f, gm ? gm->red : Color(1.f, 0.f, 0.f));
    if (Owned(player, "poisonScore"))
        player->coins += static_cast<std::int32_t>(Combo(player) * 100.f);
}

// No skill softens oil. Where poison fills the second amount of Hurt, oil fills the third: v = 2
// gives 0.2, 0 and 1.
void CollectibleManager::Oil(RootController& root, std::int32_t v) {
    const float vf = static_cast<float>(v);
    root.Hurt(0.1f * vf, 0.f, 0.5f * vf, Color(0.2f, 0.2f, 0.2f, 1.f));
}

// Shrinks the collectible from full size to nothing in a quarter of a second of game time. `data`
// is a plain pointer used across frames, so it must outlive the routine.
Routine CollectibleManager::AnimateRoutine(CollectibleData* data) {
    data->collecting = true;
    float t = 0.f;
    data->animScale = 1.f;
    co_await NextFrame();
    for (;;) {
        t += Time::deltaTime() * 4.f;
        if (t >= 1.f) {
            data->animScale = 0.f;
            data->collecting = false;
            // Zero lies below every threshold, so the spot cannot be collected again once the flag
            // is cleared.
            data->value = 0.f;
            co_return;
        }
        data->animScale = 1.f - t;
        co_await NextFrame();
    }
}

void CollectibleManager::StartCollecting(CollectibleData* data) {
    if (!data) return;
    // Finished fades are dropped at each new start, which keeps the list from growing through a
    // long level.
    std::erase_if(animations_, [](const RoutineHandle& h) { return !h.Running(); });
    animations_.push_back(StartRoutine(AnimateRoutine(data)));
}

}  // namespace pk

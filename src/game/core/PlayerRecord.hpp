#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vec.hpp"
#include "engine/scene/Component.hpp"
#include "game/core/LevelTable.hpp"
#include "game/core/PlayerControlState.hpp"
#include "game/core/SkillIds.hpp"

namespace pk {

struct TreeData;

// The player's progress and the counters of the current run: money, stars, records, the seeds
// held, the museum items found, the town's buildings and the skill table. Every question "does
// the player own this skill, and at what level" is asked here, through GM::Player(), from any
// part of the game. The run itself (its routines, the main root, the steering input) is driven
// by PlayerManager, which is this record.
class PlayerRecord : public Component {
  public:
    // The player's character above ground; its scene position anchors the roots' frame.
    Component* avatar = nullptr;
    PlayerControlState currentState = PlayerControlState::NONE;
    // The roots' origin is the avatar's position + (0, rootOffset.y).
    Vec2 rootOffset;

    // Points collected in the current run (they feed its score).
    std::int32_t coins = 0;
    float comboMultiplier = 1.f;
    float comboSleep = 0.f;

    // Seed ids held, one entry per seed; may repeat.
    std::vector<std::string> trees;
    std::vector<std::string> museumItems;
    std::vector<std::string> buildingPool;
    // The skill table: owned skill id -> level, in the order the skills were bought.
    LevelTable upgrades;
    // Built buildings -> level; the i-th entry stands in town slot i.
    LevelTable buildings;
    const TreeData* currentTree = nullptr;
    float currentMaxDepth = 0.f;
    // Most sprouts one root keeps growing at once.
    std::int32_t aliveRootsThreshold = 10;

    std::int32_t money = 0;
    bool inTutorial = false;
    // Stars counted toward the next seed; lives across runs but is not saved.
    std::int32_t seedStarCount = 0;
    // Distance the main root dug through hard soil this run.
    float drillMoneyCounter = 0.f;
    std::int32_t stars = 0;
    std::int32_t fossilesCollected = 0;
    std::int32_t wormsCollected = 0;
    std::int32_t waterCollected = 0;
    std::int32_t fungusCollected = 0;
    std::int32_t mineralCollected = 0;
    float allTimeMaxDepth = 0.f;
    float allTimeMaxScore = 0.f;
    float allTimeScore = 0.f;

    // The level of skill `id`, 0 when not owned. The id is one of the game's (SkillIds.hpp),
    // checked when the code is compiled; LevelOf reads an id that comes from content.
    std::int32_t GetUpgrade(SkillId id) const { return upgrades.Get(id.name()); }
    bool Skill(SkillId id) const { return GetUpgrade(id) > 0; }
    std::int32_t LevelOf(std::string_view id) const { return upgrades.Get(id); }
    // Raises a skill by one (a bought skill record's id, or a test's).
    void AddUpgrade(const std::string& id) { upgrades.Increment(id); }
    std::int32_t GetBuildingLevel(const std::string& name) const { return buildings.Get(name); }
    // Adds to the combo factor and rounds it to the hundredth, halves to the even hundredth, so
    // the displayed combo never drifts from the one used.
    void AddToCombo(float value);
    std::int32_t seedStarThreshold() const { return Skill("nutStar") ? 4 : 5; }
    // The avatar's scene position (the origin when there is no avatar).
    Vec3 Position() const;
    // Where every root of a run has its origin: the avatar's position + (0, rootOffset.y).
    Vec3 RootOrigin() const;

    // A fresh town's tables: no skills, and the tree standing in the first slot at level 0.
    void CreateFreshTables();
};

}  // namespace pk

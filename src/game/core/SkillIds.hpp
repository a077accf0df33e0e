#pragma once

#include <array>
#include <string_view>

namespace pk {

// The game's skill ids: the keys of the player's skill table, each the id of one skill record
// (content/records/upgrades.json) and each sold by some building. A skill that is read in code
// or authored in a record is listed here first; the content checker holds the records and the
// buildings to this list.
inline constexpr std::array<std::string_view, 56> kSkillIds = {
    // the roots' growth
    "wormSize", "subRootsLifespan", "flexibility", "waterCapacity", "retention", "comboBoost",
    "wormSpeed", "strength", "sproutChance",
    // sprouting
    "subSubRoots", "subPivotChance", "subPivotSprout", "radicelle",
    // digging
    "drill", "drillMetal",
    // the level's creatures
    "mole", "grubs", "critterPopulation",
    // the collectible field
    "waterSpawn", "mineralWaterSpawn", "mineralSpawn", "mineralWater", "fungusSpread",
    // collecting
    "piercingRoot", "absorbtion", "waterSprout", "waterBoost", "waterCombo", "waterScore",
    "poisonResistance", "poisonImmune", "poisonScore", "mineralBaseScore", "mineralSplit",
    "mineralBoost", "fungalScore", "fungalCombo", "fungalSprout", "fungalWater",
    // creatures met
    "wormWater", "wormCombo", "immunityLength", "critterDamage",
    // buried objects
    "fossileScore",
    // the run
    "visibility", "rootScore", "strongTrunk", "starWater",
    // the payout
    "prospection", "honey", "starMoney", "drillMoney", "fossileMoney", "fungusMoney", "wormMoney",
    // seeds
    "nutStar"};

constexpr bool IsSkillId(std::string_view id) {
    for (std::string_view s : kSkillIds)
        if (s == id) return true;
    return false;
}

// A skill id named in code. Made from a string literal and checked against kSkillIds when the
// code is compiled: `GetUpgrade("drilMetal")` does not build.
class SkillId {
  public:
    consteval SkillId(const char* id) : id_(id) {  // NOLINT: literals convert on purpose
        if (!IsSkillId(id_)) throw "not a skill id of the game (game/core/SkillIds.hpp)";
    }
    constexpr std::string_view name() const { return id_; }

  private:
    std::string_view id_;
};

}  // namespace pk

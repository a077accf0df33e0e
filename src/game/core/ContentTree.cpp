// The rules of a species that read the player record: its tree levels and its unlock.
#include <string>

#include "game/core/ContentTree.hpp"
#include "game/core/GM.hpp"
#include "game/core/PlayerRecord.hpp"

namespace pk {

// Works out a species' growth level and unlock state from the player record, fetched through
// GM::Player() on each call, so nothing here is cached. GetLevel measures a score against the
// thresholds from Score, while Unlocked and UnlockText share UnlockCount, which keeps the progress
// shown in step with the test. With the skill a threshold loses a tenth and is truncated: 15
// becomes 13.
std::int32_t TreeLvl::Score() const {
    PlayerRecord* player = GM::Player();
    if (player && player->Skill("strongTrunk"))
        return static_cast<std::int32_t>(static_cast<float>(baseScore) * 0.9f);
    return baseScore;
}

// Stops at the first threshold strictly above the score, so thresholds must ascend. With 10 and
// 20, a score of 9 gives 1, 10 gives 2 and 20 gives 3.
std::int32_t TreeData::GetLevel(float score) const {
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (static_cast<float>(levels[i].Score()) > score) return static_cast<std::int32_t>(i) + 1;
    return static_cast<std::int32_t>(levels.size()) + 1;
}

namespace {

// The count an unlock rule compares with its value.
std::size_t UnlockCount(const TreeData& t, const PlayerRecord* player) {
    if (!player) return 0;
    switch (t.unlockType) {
        case SeedUnlockType::Building:
            return player->buildings.size();
        case SeedUnlockType::Skills:
            return player->upgrades.size();
        default:
            return 0;
    }
}

}  // namespace

bool TreeData::Unlocked() const {
    const PlayerRecord* player = GM::Player();
    switch (unlockType) {
        case SeedUnlockType::Building:
        case SeedUnlockType::Skills:
            // Signed 64-bit on both sides, because a negative unlockValue would turn huge in an
            // unsigned comparison.
            return static_cast<std::int64_t>(UnlockCount(*this, player)) >= unlockValue;
        case SeedUnlockType::SeedFound:
            if (!player) return false;
            // Museum entries carry a "T_" prefix that the species id lacks.
            for (const std::string& item : player->museumItems)
                if (item == "T_" + id) return true;
            return false;
    }
    return true;
}

std::string TreeData::UnlockText() const {
    const std::string count = std::to_string(UnlockCount(*this, GM::Player()));
    const std::string value = std::to_string(unlockValue);
    switch (unlockType) {
        case SeedUnlockType::Building:
            return "HAVE A TOWN OF " + value + " BUILDINGS OR MORE\n" + count + "/" + value;
        case SeedUnlockType::Skills:
            return "HAVE AT LEAST " + value + " DIFFERENT SKILLS\n" + count + "/" + value;
        case SeedUnlockType::SeedFound:
            return "FIND THIS SEED UNDERGROUND";
    }
    return {};
}

}  // namespace pk

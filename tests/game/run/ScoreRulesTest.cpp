/*
 * Checks the score formula, the level reached for a score and the unlock rules against a real
 * PlayerManager. SetUp builds the player, and the tests then change its coins, upgrades, buildings
 * or museum items and ask ScoreRules or a TreeData again. Neither is handed the player, so their
 * answers depend on the state SetUp puts in place.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.hpp"
#include "game/core/ContentTree.hpp"
#include "game/core/GM.hpp"
#include "game/root/RootController.hpp"
#include "game/run/PlayerManager.hpp"
#include "game/run/RunBuilder.hpp"
#include "game/run/ScoreRules.hpp"

namespace pk {
namespace {

class ScoreRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gm = scene.CreateObject("GM")->AddComponent<GM>();
        GameObject* obj = scene.CreateObject("Player");
        player = BuildPlayerManager(*gm, *obj);
        scene.Step(0.f);
        // Not yet the current root, so a test can see the score without one before it sets it.
        root = scene.CreateObject("Root", obj)->AddComponent<RootController>();
    }
    TreeData Species(std::vector<std::int32_t> thresholds) {
        TreeData t;
        t.id = "oak";
        for (std::int32_t s : thresholds) t.levels.push_back(TreeLvl{s, {}});
        return t;
    }
    Scene scene;
    GM* gm = nullptr;
    PlayerManager* player = nullptr;
    RootController* root = nullptr;
};

TEST_F(ScoreRulesTest, ScoreIsLengthTimesBonusPlusPoints) {
    EXPECT_EQ(ScoreRules::Score(), 0.f);  // no current root
    player->currentRoot = root;
    player->coins = 37;
    EXPECT_EQ(ScoreRules::Score(), 37.f);
    player->coins = 0;
    root->length = 2.5f;
    EXPECT_EQ(ScoreRules::Score(), 125.f);
    player->AddUpgrade("rootScore");
    player->AddUpgrade("rootScore");
    // Two upgrades lift a unit of length from 50 points to 60, so 2.5 units give 150.
    EXPECT_EQ(ScoreRules::LengthBonus(), 6.f);
    EXPECT_EQ(ScoreRules::Score(), 150.f);
    root->length = 0.0123f;  // 0.738 points: truncated
    EXPECT_EQ(ScoreRules::Score(), 0.f);
    Destroy(root->gameObject());
    scene.Step(0.f);
    EXPECT_EQ(ScoreRules::Score(), 0.f);  // the root's object is gone
}

TEST_F(ScoreRulesTest, TreeLevelCountsThresholdsPassed) {
    const TreeData t = Species({100, 200, 300});
    struct Case {
        float score;
        std::int32_t level;
    };
    // The level is one plus the thresholds reached, and reaching one exactly counts: 299 passes
    // two and gives 3, 300 gives 4. This table runs before strongTrunk is added, which lowers
    // thresholds.
    for (Case c : {Case{0.f, 1}, Case{99.f, 1}, Case{100.f, 2}, Case{299.f, 3}, Case{300.f, 4},
                   Case{5000.f, 4}})
        EXPECT_EQ(t.GetLevel(c.score), c.level) << c.score;
    player->AddUpgrade("strongTrunk");
    // Score() is the lowered threshold, 900 for a stored 1000. GetLevel uses it too, so 900 points
    // already reach level 2.
    EXPECT_EQ(Species({1000}).levels[0].Score(), 900);
    EXPECT_EQ(Species({1000}).GetLevel(900.f), 2);
}

TEST_F(ScoreRulesTest, UnlocksAndTheirSentences) {
    TreeData t = Species({100});
    t.unlockType = SeedUnlockType::Building;
    t.unlockValue = 2;
    EXPECT_FALSE(t.Unlocked());  // the fresh town holds the tree only
    EXPECT_EQ(t.UnlockText(), "HAVE A TOWN OF 2 BUILDINGS OR MORE\n1/2");
    player->buildings.Set("well", 1);
    EXPECT_TRUE(t.Unlocked());

    t.unlockType = SeedUnlockType::Skills;
    t.unlockValue = 1;
    EXPECT_FALSE(t.Unlocked());
    EXPECT_EQ(t.UnlockText(), "HAVE AT LEAST 1 DIFFERENT SKILLS\n0/1");
    player->AddUpgrade("drill");
    EXPECT_TRUE(t.Unlocked());

    t.unlockType = SeedUnlockType::SeedFound;
    EXPECT_FALSE(t.Unlocked());
    EXPECT_EQ(t.UnlockText(), "FIND THIS SEED UNDERGROUND");
    // The museum entry is T_ followed by the tree's id.
    player->museumItems.push_back("T_oak");
    EXPECT_TRUE(t.Unlocked());
}

}  // namespace
}  // namespace pk

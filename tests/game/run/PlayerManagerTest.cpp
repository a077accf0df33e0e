/*
 * Checks the player's record outside a running level: skill levels and their order, the rounding
 * of the combo, the state left by the start, and what a save carries over. Plain objects are
 * enough for the arithmetic and the save. Only the start check needs a scene, because stepping it
 * runs the start code.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.hpp"
#include "game/run/PlayerManager.hpp"

namespace pk {
namespace {

TEST(SkillTable, LevelsStartAtZeroAndRiseInInsertionOrder) {
    PlayerManager pm;
    EXPECT_EQ(pm.GetUpgrade("drill"), 0);
    EXPECT_FALSE(pm.Skill("drill"));
    pm.AddUpgrade("drill");
    pm.AddUpgrade("radicelle");
    // A repeated skill raises its existing entry, so the list stays at two and "drill" keeps its
    // first place.
    pm.AddUpgrade("drill");
    EXPECT_EQ(pm.GetUpgrade("drill"), 2);
    EXPECT_TRUE(pm.Skill("radicelle"));
    ASSERT_EQ(pm.upgrades.size(), 2u);
    EXPECT_EQ(pm.upgrades[0].first, "drill");
    EXPECT_EQ(pm.upgrades[1].first, "radicelle");
    // A skill held at level 0 is not owned.
    pm.upgrades.Set("mole", 0);
    EXPECT_FALSE(pm.Skill("mole"));
    // Set with level 0 still adds an entry, so the size of the list is not the number of skills
    // owned.
    EXPECT_EQ(pm.upgrades.size(), 3u);
}

TEST(SkillTable, ComboRoundsToTheEvenHundredth) {
    struct Case {
        float start, add, expected;
    };
    // Halves go to the even neighbour: 1.015 lies between 1.01 and 1.02 and becomes 1.02, while
    // 1.025 also becomes 1.02 and 1.005 falls back to 1.
    for (Case c : {Case{1.f, 0.005f, 1.f}, Case{1.f, 0.1f, 1.1f}, Case{1.f, 0.01f, 1.01f},
                   Case{1.1f, 0.2f, 1.3f}, Case{2.f, 0.004f, 2.f}, Case{2.f, 0.006f, 2.01f},
                   // halves as written go to the even hundredth, whatever the float holds
                   Case{1.f, 0.015f, 1.02f}, Case{1.f, 0.025f, 1.02f}}) {
        PlayerManager pm;
        pm.comboMultiplier = c.start;
        pm.AddToCombo(c.add);
        EXPECT_FLOAT_EQ(pm.comboMultiplier, c.expected) << c.start << " + " << c.add;
    }
    // Many small additions stay on the hundredths grid.
    PlayerManager pm;
    // 0.01 has no exact float value, so without rounding after each addition the error could build
    // up over the hundred steps from 1 to 2.
    for (int i = 0; i < 100; ++i) pm.AddToCombo(0.01f);
    EXPECT_FLOAT_EQ(pm.comboMultiplier, 2.f);
}

TEST(PlayerRecord, FreshTownAndRootOrigin) {
    Scene scene;
    GameObject* obj = scene.CreateObject("Player");
    auto* pm = obj->AddComponent<PlayerManager>();
    // Added before the first step to show that the start throws away skills already held.
    pm->AddUpgrade("drill");
    scene.Step(0.f);  // start: the town is created afresh
    EXPECT_TRUE(pm->upgrades.empty());
    ASSERT_EQ(pm->buildings.size(), 1u);
    EXPECT_EQ(pm->buildings[0].first, "tree");
    EXPECT_EQ(pm->GetBuildingLevel("tree"), 0);
    // A building the player does not have reads as level 0, just like the fresh "tree", so the
    // level alone cannot tell the two apart.
    EXPECT_EQ(pm->GetBuildingLevel("bakery"), 0);
    EXPECT_EQ(pm->currentState, PlayerControlState::NONE);

    struct Avatar : Component {};
    // Without an avatar the position falls back to the zero vector.
    EXPECT_EQ(pm->Position(), Vec3{});
    GameObject* avatarObj = scene.CreateObject("Avatar");
    avatarObj->transform().localPosition = {1.f, 2.f, 0.f};
    pm->avatar = avatarObj->AddComponent<Avatar>();
    pm->rootOffset = {5.f, -0.5f};  // only the height of the offset counts
    EXPECT_EQ(pm->Position(), (Vec3{1.f, 2.f, 0.f}));
    // The avatar's height of 2 plus -0.5 gives 1.5; the offset's 5 is ignored and x stays 1.
    EXPECT_EQ(pm->RootOrigin(), (Vec3{1.f, 1.5f, 0.f}));
}

}  // namespace
}  // namespace pk

namespace pk {
namespace {

TEST(PlayerRecord, SaveLinkKeepsThePersistentPartInOrder) {
    PlayerManager a;
    a.money = 120;
    a.stars = 3;
    a.mineralCollected = 7;
    a.allTimeScore = 5000.f;
    a.trees = {"oak", "oak", "birch"};
    a.museumItems = {"ammonite"};
    // "radicelle" is added twice around "drill", so the save must keep both its level of 2 and its
    // first place.
    a.AddUpgrade("radicelle");
    a.AddUpgrade("drill");
    a.AddUpgrade("radicelle");
    a.buildings.Set("tree", 0);
    a.buildings.Set("well", 2);
    a.coins = 999;  // a run counter: not part of the save
    const PlayerProgress p = a.SaveProgress();

    PlayerManager b;
    // The record is restored in four separate parts, and each call brings back only its own.
    b.LoadCounters(p.counters);
    b.LoadItems(p.museumItems, p.trees);
    b.LoadBuildings(p.buildings);
    b.LoadUpgrades(p.upgrades);
    EXPECT_EQ(b.money, 120);
    EXPECT_EQ(b.stars, 3);
    EXPECT_EQ(b.mineralCollected, 7);
    EXPECT_EQ(b.allTimeScore, 5000.f);
    EXPECT_EQ(b.trees, a.trees);
    EXPECT_EQ(b.museumItems, a.museumItems);
    EXPECT_EQ(b.upgrades.entries(), a.upgrades.entries());
    EXPECT_EQ(b.upgrades[0].first, "radicelle");
    EXPECT_EQ(b.GetUpgrade("radicelle"), 2);
    EXPECT_EQ(b.GetBuildingLevel("well"), 2);
    EXPECT_EQ(b.coins, 0);
}

}  // namespace
}  // namespace pk

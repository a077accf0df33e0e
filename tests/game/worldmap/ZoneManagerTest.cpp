/*
 * Checks how the world is generated, how the map shows it and how the map scrolls, using the
 * fixture's small catalogue. Generation goes from hard positions to recipes to slice lists, one
 * list per slot. Display then ties the slots to spots, and the map screen marks the spot of the
 * current level. Random results are tested over many seeds: each must obey the rules, and for
 * positions and lengths they must together cover the allowed values.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "WorldMapFixture.hpp"

namespace pk::test {
namespace {

// Tells the recipe by the file prefix of the first slice; rfind from position 0 can only match at
// the start. A slot without slices counts as not hard.
bool IsHard(const LevelData& d) {
    return !d.slices.empty() && d.slices.front().rfind("hd_", 0) == 0;
}

TEST_F(WorldMap, HardPositionsKeepHardCountMinusOneOfTheCandidates) {
    struct Case {
        std::int32_t potential, hard;
        std::size_t kept;
    };
    // 4 potential and 3 hard: candidates 0, 1, 2, one drawn out. Equal counts: nothing drawn,
    // the first potential - 1 slots all hard.
    for (const Case& c : {Case{4, 3, 2}, Case{4, 4, 3}, Case{5, 1, 0}, Case{1, 1, 0}}) {
        // With 5 potential and 1 hard all four candidates are drawn out, and with 1 and 1 there is
        // no candidate to begin with; both leave an empty list.
        ZoneDefinition z = first;
        z.potentialHardCount = c.potential;
        z.hardCount = c.hard;
        std::set<std::int32_t> seen;
        for (int seed = 0; seed < 40; ++seed) {
            Random::InitState(static_cast<std::uint32_t>(seed));
            std::vector<std::int32_t> hard = ZoneManager::HardPositions(z);
            ASSERT_EQ(hard.size(), c.kept) << c.potential << "/" << c.hard;
            for (std::int32_t h : hard) {
                EXPECT_LT(h, c.potential - 1);
                seen.insert(h);
            }
        }
        // Every candidate is sometimes kept, unless none is.
        if (c.kept > 0) {
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.potential - 1));
        }
    }
}

TEST_F(WorldMap, GenerateZoneGivesHardRecipesToTheHardPositionsOnly) {
    for (int seed = 0; seed < 20; ++seed) {
        Random::InitState(static_cast<std::uint32_t>(seed));
        zone->GenerateZone();
        ASSERT_EQ(zone->SlotCount(), 10);
        const auto& slots = zone->zoneData->levelSlotDatas;
        // Each zone (4 potential, 3 hard): two of its first three slots hard, the rest easy.
        for (auto [begin, end] : {std::pair{0, 6}, std::pair{6, 10}}) {
            // Slots 0 to 5 belong to the first zone and 6 to 9 to the second. Hard positions count
            // from the zone's start, so they fall within slots 0 to 2 and 6 to 8.
            int hardCount = 0;
            for (int i = begin; i < end; ++i) {
                if (IsHard(slots[static_cast<std::size_t>(i)])) {
                    ++hardCount;
                    EXPECT_LT(i - begin, 3) << "slot " << i;
                }
            }
            EXPECT_EQ(hardCount, 2);
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(slots[i].unlocked, i == 0);
            EXPECT_EQ(slots[i].difficulty, i < 6 ? 0 : 2);
            EXPECT_EQ(slots[i].Completion, 0);
            EXPECT_EQ(slots[i].treeId, "");
        }
    }
}

TEST_F(WorldMap, SliceListsFollowTheStrataAndEndInTheAquifer) {
    std::set<std::size_t> upperLengths, lowerLengths;
    const auto files = SliceFiles();
    for (int seed = 0; seed < 60; ++seed) {
        Random::InitState(static_cast<std::uint32_t>(seed));
        LevelData slot;
        slot.treeId = "old";
        ASSERT_TRUE(zone->GenerateLevelData({&easy}, slot, 1));
        EXPECT_EQ(slot.difficulty, 1);
        EXPECT_EQ(slot.treeId, "");
        // a names of [2, 4), a transition, b names of [1, 3), a transition, the aquifer:
        // (a + 1) + (b + 1) + 1 names, each one of the files of its kind.
        const auto& s = slot.slices;
        // Cuts the kind out of a name: in ez_top_01 the last underscore is at 6, so 6 - 3 = 3
        // letters from position 3 give top.
        auto kind = [&](std::size_t i) { return s[i].substr(3, s[i].rfind('_') - 3); };
        std::size_t i = 0;
        while (i < s.size() && kind(i) != "trans") {
            EXPECT_TRUE(kind(i) == "top" || kind(i) == "mid") << s[i];
            ++i;
        }
        // The post-increment steps over the transition. For top, mid, trans, deep, trans, aquifer:
        // a = 2, the second loop stops at i = 4, b = 4 - 2 - 1 = 1, and 3 + 2 + 1 = 6 names.
        const std::size_t a = i++;
        while (i < s.size() && kind(i) != "trans") {
            EXPECT_EQ(kind(i), "deep") << s[i];
            ++i;
        }
        const std::size_t b = i - a - 1;
        upperLengths.insert(a);
        lowerLengths.insert(b);
        ASSERT_EQ(s.size(), (a + 1) + (b + 1) + 1);
        EXPECT_EQ(kind(s.size() - 1), "aquifer");
        for (const std::string& name : s) {
            EXPECT_EQ(name.rfind("ez_", 0), 0u) << name;
            EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
        }
    }
    // The upper end of a length is exclusive: 2 to 4 gives 2 or 3, and 1 to 3 gives 1 or 2.
    EXPECT_EQ(upperLengths, (std::set<std::size_t>{2, 3}));
    EXPECT_EQ(lowerLengths, (std::set<std::size_t>{1, 2}));
}

TEST_F(WorldMap, ASlotThatCannotBeFilledSaysWhy) {
    LevelData slot;
    std::string why;
    EXPECT_FALSE(zone->GenerateLevelData({}, slot, 0, &why));
    EXPECT_NE(why.find("no level recipe"), std::string::npos) << why;
    LevelDefinition missing = easy;
    missing.zoneId = "nowhere";
    EXPECT_FALSE(zone->GenerateLevelData({&missing}, slot, 0, &why));
    EXPECT_NE(why.find("nowhere_"), std::string::npos) << why;
    // A failed fill must leave no partial list behind.
    EXPECT_TRUE(slot.slices.empty());
}

TEST_F(WorldMap, DisplayHidesSpotsWithoutASlotAndGrowsOnlyTheSlotJustFinished) {
    zone->GenerateZone();
    for (int i = 10; i < kSpots; ++i) {
        EXPECT_EQ(zone->levelSelectSpots[static_cast<std::size_t>(i)]->slotData, nullptr);
        EXPECT_FALSE(zone->levelSelectSpots[static_cast<std::size_t>(i)]->selectable);
    }
    EXPECT_TRUE(zone->levelSelectSpots[0]->selectable);
    EXPECT_FALSE(zone->levelSelectSpots[1]->selectable);

    for (std::int32_t s = 0; s < 4; ++s) Play(s, 2);  // a run on slot 3: the current level is 4
    zone->Display(true);
    for (int i = 0; i < kSpots; ++i)
        EXPECT_EQ(zone->levelSelectSpots[static_cast<std::size_t>(i)]->growing(), i == 3) << i;
    // The others show their trees at once.
    EXPECT_EQ(Name(zone->levelSelectSpots[0]->treeRend), "map_oak_1");
    // Its growth has only begun, so there is no tree yet. Slot 0 shows sprite 1 because a
    // completion of 2 picks index 2 - 1.
    EXPECT_EQ(Name(zone->levelSelectSpots[3]->treeRend), "");
    EXPECT_EQ(zone->TreeCount(), 4);
    EXPECT_EQ(zone->PrestineTreeCount(), 0);
}

TEST_F(WorldMap, TreesOfLowerSpotsDrawOverHigherOnes) {
    zone->GenerateZone();
    // Spots 1, 4, 7, 10 sit higher: they come first, in list order, then the rest.
    std::vector<int> order;
    for (auto& s : zone->levelSelectSpots)
        order.push_back(s->treeRend->sortingOrder - ZoneManager::kFirstTreeOrder);
    // Spots 1, 4, 7 and 10 take orders 0 to 3, the others 4 to 11. Spots of equal height must keep
    // their list order, so a sort has to be stable.
    EXPECT_EQ(order, (std::vector<int>{4, 0, 5, 6, 1, 7, 8, 2, 9, 10, 3, 11}));
}

TEST_F(WorldMap, ACompletionOfSixShowsTheLastMapSpriteAndGrowsOneStagePerBop) {
    zone->GenerateZone();
    Play(0, 6);
    zone->Display(false);
    LevelSelectSpot* spot = zone->levelSelectSpots[0];
    // A completion of 6 would be index 5, but the species has four sprites, so the last one, 3, is
    // used.
    EXPECT_EQ(Name(spot->treeRend), "map_oak_3");
    EXPECT_EQ(Name(spot->shadowRend), "map_oak_3");
    EXPECT_EQ(zone->PrestineTreeCount(), 1);

    // The growth: 0.5 s, the grass, 0.2 s, then a stage at the start of each 0.3 s bop:
    // pictures 0, 1, 2, 3, 3, 3, then 1 s before it moves on.
    zone->Display(true);
    ASSERT_TRUE(spot->growing());
    Run(0.65f);
    EXPECT_EQ(Name(spot->treeRend), "");
    // Now at 0.85 s, which is 0.15 s into the first bop that began at 0.5 + 0.2 = 0.7 s. Steps of
    // 0.3 s keep each check in the middle of a bop. After six of them the time is 2.65 s; the bops
    // ended at 2.5 s and the closing second runs to 3.5 s.
    Run(0.2f);
    for (const char* expected :
         {"map_oak_0", "map_oak_1", "map_oak_2", "map_oak_3", "map_oak_3", "map_oak_3"}) {
        EXPECT_EQ(Name(spot->treeRend), expected);
        EXPECT_GT(spot->treeRend->transform().localScale.x, 1.f);  // mid-bop
        Run(0.3f);
    }
    EXPECT_TRUE(spot->growing());
    Run(1.f);
    EXPECT_FALSE(spot->growing());
}

// Words exist for 0 to 2; a number outside that range on either side gives the error word in
// white.
TEST_F(WorldMap, DifficultyWords) {
    struct Case {
        std::int32_t difficulty;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "<color=#00FF00FF>Easy</color>"}, Case{1, "<color=#FFFF00FF>Medium</color>"},
          Case{2, "<color=#FF0000FF>Hard</color>"}, Case{5, "<color=#FFFFFFFF>Error</color>"},
          Case{-1, "<color=#FFFFFFFF>Error</color>"}})
        EXPECT_EQ(LevelSelectSpot::DifficultyText(c.difficulty), c.text) << c.difficulty;
}

TEST_F(WorldMap, SelectionMarksTheCurrentSpotAndScrollsToTheLastTree) {
    map->FirstInit();
    EXPECT_FALSE(map->zoneMap->activeSelf());
    // A new game: spot 0 selected, the scroller on spot 0.
    EXPECT_EQ(map->levelDifficultyText->text, LevelSelectSpot::DifficultyText(0));
    EXPECT_FLOAT_EQ(scroller->target.x, 0.f);

    for (std::int32_t s = 0; s < 3; ++s) Play(s, 1);
    map->Init(false);
    EXPECT_TRUE(map->zoneMap->activeSelf());
    const Vec3 spot3 = zone->levelSelectSpots[3]->transform().position();
    const Vec3 arrow = map->selectionArrow->transform().position();
    EXPECT_NEAR(arrow.x, spot3.x, 1e-5f);
    EXPECT_NEAR(arrow.y, spot3.y + 0.3f, 1e-5f);
    // The map moves under a fixed view, so the aim is the spot's x negated: spot 2 is at 1.2, the
    // aim -1.2. The arrow marks the level to play next, while the scroll goes to the last one
    // finished.
    EXPECT_FLOAT_EQ(scroller->target.x, -zone->levelSelectSpots[2]->transform().localPosition.x);

    map->SelectLevel(nullptr);
    EXPECT_EQ(map->selectionArrow->transform().position(), ZoneUI::kArrowAway);
}

TEST_F(WorldMap, PastTheLastSpotNoSpotIsMarkedAndPlayDrawsAFreeLevel) {
    zone->GenerateZone();
    for (std::int32_t s = 0; s < 10; ++s) Play(s, 2);
    map->Init(false);
    EXPECT_TRUE(map->AllLevelsPlayed());
    EXPECT_EQ(map->selectionArrow->transform().position(), ZoneUI::kArrowAway);
    EXPECT_EQ(map->levelDifficultyText->text, ZoneUI::kAllPlayedText);
    // Spot 9 is at 5.4, beyond the bound of 4. The aim is still the full -5.4, because no frame
    // has run since Init and the bound is applied as frames pass.
    EXPECT_FLOAT_EQ(scroller->target.x, -zone->levelSelectSpots[9]->transform().localPosition.x);
    EXPECT_EQ(zone->LevelSlot(10), nullptr);

    map->GoToLevel();
    // Level 10 has no slot, so it must be the level GoToLevel drew; a number within the slots,
    // such as 3, gives the slot itself.
    const LevelData* free = zone->PlayedLevel(10);
    ASSERT_NE(free, nullptr);
    EXPECT_TRUE(IsHard(*free));  // drawn from the last zone's hard recipes
    EXPECT_EQ(free->difficulty, 2);
    EXPECT_EQ(zone->PlayedLevel(3), zone->LevelSlot(3));
}

TEST_F(WorldMap, DraggingStopsAtTheBounds) {
    struct Case {
        float containerX, dx, targetAfter;
    };
    // At the bound a drag further out is ignored; a drag back moves the map.
    for (const Case& c : {Case{4.f, 1.f, 0.f}, Case{4.f, -1.f, -1.f}, Case{-4.f, -1.f, 0.f},
                          Case{-4.f, 0.5f, 0.5f}, Case{0.f, 0.25f, 0.25f}}) {
        scroller->target = {};
        // The container's position decides whether a drag counts, not the aim, which starts at 0
        // in each case.
        container->transform().localPosition.x = c.containerX;
        scroller->DragBy(c.dx);
        EXPECT_FLOAT_EQ(scroller->target.x, c.targetAfter) << c.containerX << " " << c.dx;
    }
    // The layers ease towards the aim in whole pixels; the aim never leaves the bounds.
    container->transform().localPosition.x = 0.f;
    scroller->target.x = -9.f;
    Run(3.f);
    EXPECT_FLOAT_EQ(scroller->target.x, -4.f);
    EXPECT_NEAR(container->transform().localPosition.x, -4.f, 1e-4f);
    // One pixel is 0.01 units, so a position on the pixel grid times 100 is a whole number.
    const float px = container->transform().localPosition.x * 100.f;
    EXPECT_NEAR(px, std::round(px), 1e-3f);
}

}  // namespace
}  // namespace pk::test

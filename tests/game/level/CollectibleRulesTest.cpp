/*
 * Checks what happens when a root meets a collectible record: which records are taken, what they
 * pay, heal or hurt, and which roots stop. A test puts a root and a record in place, calls
 * TryCollect, RemoteCollect or CollectAll on the shared field, then reads the root, the player and
 * the record. Taking a record only starts its animation, so tests that need it spent step frames
 * first. Skills and counters live on the one player, so loops that vary a skill clear them for
 * each case.
 */
#include <cmath>
#include <string>

#include "CollectibleFixture.hpp"
#include "engine/render/LineRenderer.hpp"

namespace pk::test {
namespace {

// Roots and records are both placed here, so the record lies where the probe at the tip looks.
constexpr Vec3 kTip{0.3f, -1.5f, 0.f};

class CollectibleRules : public CollectibleFixture {
  protected:
    void SetUp() override {
        CollectibleFixture::SetUp();
        EmptyMap();
    }
};

TEST_F(CollectibleRules, DrinkingHealsTheParentOrTheRootItself) {
    struct Case {
        const char* what;
        bool sub;
        float value;  // water level 1 at 0.55 .. 4 at 0.7
        int absorbtion;
        float startHealth;  // of the healed root
        float healed;
    };
    const Case cases[] = {
        {"main, level 1 at the threshold", false, 0.55f, 0, 1.f, 1.4f},
        {"main, level 4 with absorbtion 2", false, 0.7f, 2, 1.f, 1.f + 0.4f * 6.f},
        {"main, capped", false, 0.7f, 0, 4.5f, 5.f},
        {"sub-root, level 4 heals its parent by 1.6", true, 0.7f, 0, 1.f, 2.6f},
        {"sub-root: absorbtion does not add", true, 0.7f, 3, 1.f, 2.6f},
        {"sub-root: the parent is capped", true, 0.7f, 0, 4.f, 5.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The player outlives the case, so skills and the water count start afresh and the
        // expected count of 1 holds.
        player->upgrades = {};
        Skill("absorbtion", c.absorbtion);
        player->waterCollected = 0;
        RootController* main = Main(kTip);
        RootController* drinker = c.sub ? Sub(main, kTip) : main;
        main->health = c.startHealth;
        if (c.sub) drinker->health = 0.5f;
        CollectibleData* d = Place(kTip, CollectibleType::Water, c.value, 0);
        field->TryCollect(*drinker);
        EXPECT_NEAR(main->health, c.healed, 1e-5f);
        EXPECT_FLOAT_EQ(main->thirst, 1.f);
        EXPECT_FLOAT_EQ(drinker->thirst, 1.f);
        EXPECT_EQ(player->waterCollected, 1);
        EXPECT_TRUE(d->collecting);
        Frames(30);  // the animation ends, the record is spent
    }
}

// 0.549 is just under 0.55, where water reaches level 1; 0.799 is the near miss for the kinds that
// need more. A sub-root does the touching because it is the one that would stop, so a record taken
// too early shows in dead as well as in the counters.
TEST_F(CollectibleRules, BelowTheThresholdsNothingIsTaken) {
    const std::pair<CollectibleType, float> cases[] = {
        {CollectibleType::Water, 0.549f},    {CollectibleType::Poison, 0.549f},
        {CollectibleType::Oil, 0.549f},      {CollectibleType::Mineral, 0.799f},
        {CollectibleType::Mycelium, 0.799f}, {CollectibleType::Saphire, 0.799f}};
    RootController* main = Main(kTip);
    RootController* sub = Sub(main, kTip);
    for (auto [type, value] : cases) {
        CollectibleData* d = Place(kTip, type, value);
        field->TryCollect(*sub);
        EXPECT_FALSE(d->collecting) << static_cast<int>(type);
        EXPECT_FALSE(sub->dead) << static_cast<int>(type);
    }
    EXPECT_EQ(player->coins, 0);
    EXPECT_EQ(player->waterCollected + player->mineralCollected + player->fungusCollected, 0);
    EXPECT_FALSE(main->isHurt());
}

// The main root goes on after water and minerals. A sprout stops, unless it has piercingRoot and
// the record is water, so the skill changes the drink at 0.6 but not the mineral at 0.9.
TEST_F(CollectibleRules, WhoStopsAfterCollecting) {
    struct Case {
        const char* what;
        bool pivot;
        bool piercing;
        CollectibleType type;
        float value;
        bool stops;
    };
    const Case cases[] = {
        {"a sprout drinks and stops", false, false, CollectibleType::Water, 0.6f, true},
        {"a piercing sprout drinks on", false, true, CollectibleType::Water, 0.6f, false},
        {"a piercing sprout still stops at a mineral", false, true, CollectibleType::Mineral, 0.9f,
         true},
        {"a sprout stops in poison", false, false, CollectibleType::Poison, 0.6f, true},
        {"the pivot root drinks on", true, false, CollectibleType::Water, 0.6f, false},
        {"the pivot root gathers on", true, false, CollectibleType::Mineral, 0.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->upgrades = {};
        if (c.piercing) Skill("piercingRoot", 1);
        RootController* main = Main(kTip);
        RootController* root = c.pivot ? main : Sub(main, kTip);
        // A known width makes the narrowing measurable: a drinker that stops ends at 0.04, one
        // that goes on keeps 0.05.
        root->lineR->widthMultiplier = 0.05f;
        Place(kTip, c.type, c.value);
        field->TryCollect(*root);
        EXPECT_EQ(root->dead, c.stops);
        if (c.type == CollectibleType::Water) {
            EXPECT_FLOAT_EQ(root->lineR->widthMultiplier, c.stops ? 0.04f : 0.05f);
        }
    }
}

// The upper ends of the range are excluded, so it spans three columns and two rows, and several
// probes meet the same record in one call. It must still pay once: a level 1 mineral is 100 coins
// and one count.
TEST_F(CollectibleRules, ProbesOfOneCallCollectEachRecordOnce) {
    field->collectRange = {-1.f, 2.f, -1.f, 1.f};  // six probes, most in the tip's cell
    RootController* main = Main({0.3f, -1.5f, 0.f});
    CollectibleData* d = Place(main->tipPosition, CollectibleType::Mineral, 0.9f, 1);
    field->TryCollect(*main);
    EXPECT_EQ(player->coins, 100);
    EXPECT_EQ(player->mineralCollected, 1);
    // The next frames find it being collected, then spent.
    Frames(1);
    // The later calls cover both states that follow: first the record is marked collecting, then,
    // 40 frames on, its value is 0 and below the threshold. Neither may pay again.
    field->TryCollect(*main);
    Frames(40);
    field->TryCollect(*main);
    EXPECT_EQ(player->coins, 100);
    EXPECT_FLOAT_EQ(d->value, 0.f);
    EXPECT_FLOAT_EQ(d->animScale, 0.f);
    EXPECT_FALSE(d->collecting);
}

// The water at the tip stops the sub-root, yet the mineral under the upper probe still counts: a
// stop ends the root, not the scan. The 200 coins are the level 2 mineral alone, as water pays
// nothing without waterScore.
TEST_F(CollectibleRules, OneCallGathersSeveralRecordsEvenAfterAStop) {
    field->collectRange = {0.f, 1.f, -1.f, 2.f};  // probes 0.04 below, at and 0.04 above the tip
    const Vec3 tip{0.3f, -1.45f, 0.f};            // the probe above lies in the next row
    RootController* main = Main(tip);
    RootController* sub = Sub(main, tip);
    Place(tip, CollectibleType::Water, 0.6f, 0);
    Place(tip + Vec3{0.f, 0.04f, 0.f}, CollectibleType::Mineral, 0.9f, 2);
    field->TryCollect(*sub);
    EXPECT_TRUE(sub->dead);
    EXPECT_EQ(player->waterCollected, 1);
    EXPECT_EQ(player->mineralCollected, 1);
    EXPECT_EQ(player->coins, 200);
}

// The scale falls by 4 x kDt a frame. It must last 1 + 21 frames and end on the next, which needs
// 88 x kDt below 1 and 92 x kDt at least 1, so a different kDt means different frame counts here.
TEST_F(CollectibleRules, TheAnimationRunsAQuarterSecond) {
    RootController* main = Main(kTip);
    CollectibleData* d = Place(kTip, CollectibleType::Mineral, 0.9f);
    field->TryCollect(*main);
    EXPECT_TRUE(d->collecting);
    EXPECT_FLOAT_EQ(d->animScale, 1.f);
    Frames(1);
    EXPECT_NEAR(d->animScale, 1.f - 4.f * kDt, 1e-4f);
    Frames(21);
    EXPECT_TRUE(d->collecting);
    Frames(1);
    EXPECT_FALSE(d->collecting);
    EXPECT_FLOAT_EQ(d->animScale, 0.f);
    EXPECT_FLOAT_EQ(d->value, 0.f);
}

// One skill at one level, a record of one kind touched by the main root (or a sprout of it), and
// what the run or the root shows afterwards.
struct SkillCase {
    const char* key;
    int level;
    CollectibleType type;
    float value;
    std::int32_t collectibleLevel;
    float combo;
    // Selects the result to read; it must match one of the strings in FormulaHolds.
    const char* what;
    float expected;
};

// GoogleTest prints a failing row through this operator; without it the parameter would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const SkillCase& c) {
    return os << c.key << "@" << c.level << " " << c.what;
}

class CollectibleSkills : public CollectibleRules,
                          public ::testing::WithParamInterface<SkillCase> {};

// One touch by a main root with known starting values. Health 1 leaves room to heal, speedBoost 0
// lets the gain be read directly, and mineralMultiplier 2 gives a different number if a formula
// leaves that factor out.
TEST_P(CollectibleSkills, FormulaHolds) {
    const SkillCase& c = GetParam();
    if (c.key[0] != '\0') Skill(c.key, c.level);
    player->comboMultiplier = c.combo;
    RootController* main = Main(kTip);
    main->health = 1.f;
    main->mineralMultiplier = 2.f;
    main->speedBoost = 0.f;
    Place(kTip, c.type, c.value, c.collectibleLevel);
    field->TryCollect(*main);
    // A std::string makes the comparisons below compare text, not pointers. A name without a
    // branch leaves got at 0, so a new kind of result needs its own line.
    const std::string what = c.what;
    float got = 0.f;
    if (what == "coins") got = static_cast<float>(player->coins);
    if (what == "combo") got = player->comboMultiplier;
    if (what == "health") got = main->health;
    if (what == "speedBoost") got = main->speedBoost;
    if (what == "hurtValue") got = main->hurtValue;
    if (what == "hurtCounter") got = main->hurtCounter;
    if (what == "speedMalus") got = main->speedMalus;
    if (what == "fungusCollected") got = static_cast<float>(player->fungusCollected);
    if (what == "waterCollected") got = static_cast<float>(player->waterCollected);
    if (what == "mineralCollected") got = static_cast<float>(player->mineralCollected);
    if (what == "pitch") got = source->pitch;
    EXPECT_NEAR(got, c.expected, 1e-4f);
}

using T = CollectibleType;
// Some rows worked out: mineralBaseScore 10 gives 1 + 0.01 x 10 x 2 = 1.2, so 1200 coins mean a
// level 6 price of 1000; level 7 pays nothing but is counted. Fungus adds 0.1 x (1 + fungalCombo)
// to the combo, hence 1.3 at level 2, while its coins use the combo from before the touch: 2 x 100
// x 1.5 = 300. fungalWater 30 adds 6 to health 1, past the cap of 5 that holds for drinks.
INSTANTIATE_TEST_SUITE_P(
    Table, CollectibleSkills,
    ::testing::Values(
        // Minerals: price x (1 + 0.01 x level x the root's mineral factor 2) x combo.
        SkillCase{"", 0, T::Mineral, 0.9f, 3, 1.5f, "coins", 450.f},
        SkillCase{"mineralBaseScore", 10, T::Mineral, 0.9f, 6, 1.f, "coins", 1200.f},
        SkillCase{"", 0, T::Mineral, 0.9f, 7, 1.f, "coins", 0.f},
        SkillCase{"", 0, T::Mineral, 0.9f, 7, 1.f, "mineralCollected", 1.f},
        SkillCase{"mineralBoost", 1, T::Mineral, 0.9f, 1, 1.f, "speedBoost", 1.5f},
        SkillCase{"", 0, T::Mineral, 0.9f, 2, 1.f, "pitch", 1.1f},
        // Sapphires: 250 as a mineral, a drink of level 1, their own pitch.
        SkillCase{"mineralBaseScore", 5, T::Saphire, 0.9f, 1, 2.f, "coins", 550.f},
        SkillCase{"absorbtion", 2, T::Saphire, 0.9f, 1, 1.f, "health", 1.f + 0.4f * 3.f},
        SkillCase{"", 0, T::Saphire, 0.9f, 1, 1.f, "waterCollected", 1.f},
        SkillCase{"", 0, T::Saphire, 0.9f, 1, 1.f, "mineralCollected", 1.f},
        SkillCase{"waterScore", 1, T::Saphire, 0.9f, 1, 3.f, "coins", 750.f},
        SkillCase{"waterBoost", 1, T::Saphire, 0.9f, 1, 1.f, "speedBoost", 0.f},
        SkillCase{"", 0, T::Saphire, 0.9f, 1, 1.f, "pitch", 1.1f},
        // Water: level 3 at 0.65.
        SkillCase{"waterScore", 1, T::Water, 0.65f, 0, 3.7f, "coins", 3.f},
        SkillCase{"waterCombo", 1, T::Water, 0.65f, 0, 1.f, "combo", 1.01f},
        SkillCase{"waterBoost", 1, T::Water, 0.65f, 0, 1.f, "speedBoost", 0.3f},
        SkillCase{"", 0, T::Water, 0.65f, 0, 1.f, "pitch", 0.9f},
        // Fungus.
        SkillCase{"fungalScore", 2, T::Mycelium, 0.9f, 1, 1.5f, "coins", 300.f},
        SkillCase{"fungalCombo", 2, T::Mycelium, 0.9f, 1, 1.f, "combo", 1.3f},
        SkillCase{"", 0, T::Mycelium, 0.9f, 1, 1.f, "combo", 1.1f},
        SkillCase{"fungalWater", 30, T::Mycelium, 0.9f, 1, 1.f, "health", 7.f},  // no cap
        SkillCase{"", 0, T::Mycelium, 0.9f, 1, 1.f, "fungusCollected", 1.f},
        // Poison, level 4 at 0.7: 0.4 s, 0.8 damage.
        SkillCase{"", 0, T::Poison, 0.7f, 0, 1.f, "hurtValue", 0.8f},
        SkillCase{"", 0, T::Poison, 0.7f, 0, 1.f, "hurtCounter", 0.4f},
        SkillCase{"poisonResistance", 5, T::Poison, 0.7f, 0, 1.f, "hurtValue", 0.4f},
        SkillCase{"poisonResistance", 10, T::Poison, 0.7f, 0, 1.f, "hurtValue", 0.f},
        SkillCase{"poisonScore", 1, T::Poison, 0.7f, 0, 1.25f, "coins", 125.f},
        // Oil slows and does not damage.
        SkillCase{"", 0, T::Oil, 0.6f, 0, 1.f, "speedMalus", 1.f},
        SkillCase{"", 0, T::Oil, 0.6f, 0, 1.f, "hurtValue", 0.f},
        SkillCase{"", 0, T::Oil, 0.6f, 0, 1.f, "hurtCounter", 0.2f}));

// The comparison is strict: a speedBoost of 0.2 protects, exactly 0.1 does not. Immunity also
// costs the reward, since poisonScore pays its 100 only when the poison takes hold.
TEST_F(CollectibleRules, PoisonImmunityNeedsABoostAboveATenth) {
    Skill("poisonImmune", 1);
    Skill("poisonScore", 1);
    const std::pair<float, bool> cases[] = {{0.2f, true}, {0.1f, false}, {0.f, false}};
    for (auto [boost, immune] : cases) {
        SCOPED_TRACE(boost);
        player->coins = 0;
        RootController* main = Main(kTip);
        main->speedBoost = boost;
        Place(kTip, CollectibleType::Poison, 0.6f, 0);
        field->TryCollect(*main);
        EXPECT_EQ(main->isHurt(), !immune);
        EXPECT_EQ(player->coins, immune ? 0 : 100);
        Frames(30);
    }
}

// Each skill answers its own kinds only: mineralSplit minerals and sapphires, fungalSprout
// mycelium. The split is a fixed four sprouts, so the count can be compared exactly, unlike that
// of waterSprout.
TEST_F(CollectibleRules, SproutingSkillsSplitTheRoots) {
    struct Case {
        const char* key;
        CollectibleType type;
        float value;
        std::size_t sprouts;
    };
    const Case cases[] = {
        {"mineralSplit", CollectibleType::Mineral, 0.9f, 4},
        {"mineralSplit", CollectibleType::Saphire, 0.9f, 4},
        {"fungalSprout", CollectibleType::Mycelium, 0.9f, 4},
        {"fungalSprout", CollectibleType::Mineral, 0.9f, 0},
        {"", CollectibleType::Mineral, 0.9f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(static_cast<int>(c.type)));
        player->upgrades = {};
        if (*c.key) Skill(c.key, 1);
        RootController* main = Main(kTip);
        subTemplate = RootTemplate(false);
        // The root holds a pointer to the template, so it is kept in a fixture member rather than
        // in a local of the loop.
        main->subrootTemplate = &subTemplate;
        main->velocity = {0.f, -1.f};
        Place(kTip, c.type, c.value);
        field->TryCollect(*main);
        EXPECT_EQ(main->subRoots.size(), c.sprouts);
        Frames(30);
    }
}

TEST_F(CollectibleRules, WaterSproutSplitsTheDrinkerNowAndThen) {
    // Not forced: each drink sprouts with the sprouting chance, from the root that drank.
    auto sproutsAfterDrinks = [&](bool skill) {
        player->upgrades = {};
        if (skill) Skill("waterSprout", 1);
        RootController* main = Main(kTip);
        subTemplate = RootTemplate(false);
        main->subrootTemplate = &subTemplate;
        main->velocity = {0.f, -1.f};
        for (int i = 0; i < 10; ++i) {
            Place(kTip, CollectibleType::Water, 0.6f, 0);
            field->TryCollect(*main);
            Frames(30);
        }
        return main->subRoots.size();
    };
    EXPECT_EQ(sproutsAfterDrinks(false), 0u);
    const std::size_t n = sproutsAfterDrinks(true);
    // The chance is not pinned to a number. More than none shows that the skill works; fewer than
    // ten shows that a drink may fail to sprout, since ten forced drinks would give at least ten.
    EXPECT_GT(n, 0u);
    EXPECT_LT(n, 10u);
}

// RemoteCollect turns the water record into a mineral: the second argument becomes its value and
// sets the price, 3 giving 300 coins. The record's own level of 0 plays no part in the payment.
TEST_F(CollectibleRules, ADugRockOverWaterBecomesAMineralPaidAtTheRocksLevel) {
    Main(kTip);
    CollectibleData* d = Place(kTip, CollectibleType::Water, 0.62f, 0);
    field->RemoteCollect(d, 3);
    EXPECT_EQ(d->type, CollectibleType::Mineral);
    EXPECT_FLOAT_EQ(d->value, 3.f);
    EXPECT_EQ(d->collectibleLevel, 0);  // the label follows the record's own level
    EXPECT_EQ(player->coins, 300);
    EXPECT_EQ(player->mineralCollected, 1);
    EXPECT_TRUE(d->collecting);
}

// A loop passes over mycelium and sapphires even at 0.9. The coins are 200 for the level 2 mineral
// plus 100 from poisonScore; the duplicate entry adds nothing.
TEST_F(CollectibleRules, ALoopGathersWaterMineralsPoisonAndOilAndNeverStops) {
    Skill("poisonScore", 1);
    RootController* main = Main(kTip);
    main->health = 1.f;
    std::vector<CollectibleData*> inside = {
        Place({0.1f, -0.5f, 0.f}, CollectibleType::Water, 0.6f, 0),
        Place({0.2f, -0.5f, 0.f}, CollectibleType::Mineral, 0.9f, 2),
        Place({0.4f, -0.5f, 0.f}, CollectibleType::Poison, 0.6f, 0),
        Place({0.5f, -0.5f, 0.f}, CollectibleType::Oil, 0.6f, 0),
        Place({0.7f, -0.5f, 0.f}, CollectibleType::Mycelium, 0.9f),
        Place({0.8f, -0.5f, 0.f}, CollectibleType::Saphire, 0.9f),
        Place({0.9f, -0.5f, 0.f}, CollectibleType::Mineral, 0.5f, 1),  // below the threshold
    };
    inside.push_back(inside[1]);  // listed twice: paid once
    field->CollectAll(inside);
    EXPECT_EQ(player->coins, 200 + 100);
    EXPECT_EQ(player->waterCollected, 1);
    EXPECT_EQ(player->mineralCollected, 1);
    EXPECT_EQ(player->fungusCollected, 0);
    EXPECT_TRUE(main->isHurt());
    EXPECT_FALSE(main->dead);
    const bool collecting[] = {true, true, true, true, false, false, false};
    // Ends at 7 because the eighth entry repeats the second and has no flag of its own in the
    // list.
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(inside[i]->collecting, collecting[i]) << i;

    // A root that cannot drink leaves the water.
    main->cannotDrink = true;
    CollectibleData* w = Place({1.1f, -0.5f, 0.f}, CollectibleType::Water, 0.6f, 0);
    field->CollectAll({w});
    EXPECT_FALSE(w->collecting);
}

// At 0.7 the water is well past its threshold, so only cannotDrink explains why it stays. The flag
// sits on the sub-root that touches, not on the parent that would be healed, and a root that
// passes water does not stop either.
TEST_F(CollectibleRules, ARootThatCannotDrinkPassesWater) {
    RootController* main = Main(kTip);
    RootController* sub = Sub(main, kTip);
    sub->cannotDrink = true;
    CollectibleData* d = Place(kTip, CollectibleType::Water, 0.7f, 0);
    field->TryCollect(*sub);
    EXPECT_FALSE(d->collecting);
    EXPECT_FALSE(sub->dead);
    EXPECT_EQ(player->waterCollected, 0);
}

}  // namespace
}  // namespace pk::test

#include <set>
#include <utility>

#include "CollectibleFixture.hpp"

namespace pk::test {
namespace {

TEST(CollectibleData, WaterLevelsStartAtTheirThresholds) {
    const std::pair<float, int> cases[] = {{0.f, 0},  {0.549f, 0}, {0.55f, 1}, {0.599f, 1},
                                           {0.6f, 2}, {0.65f, 3},  {0.7f, 4},  {10.f, 4}};
    for (auto [value, level] : cases) EXPECT_EQ(NoiseToWaterLevel(value), level) << value;
}

TEST(CollectibleData, MineralPricesAndUnpricedLevels) {
    const std::pair<int, int> cases[] = {{0, 0},   {1, 100},  {2, 200}, {3, 300}, {4, 400},
                                         {5, 500}, {6, 1000}, {7, 0},   {-1, 0}};
    for (auto [level, price] : cases)
        EXPECT_EQ(CollectibleData::MineralValue(level), price) << level;
}

TEST(CollectibleData, AFreshRecordIsAtRest) {
    Random::InitState(3);
    CollectibleData a(0.7f, CollectibleType::Mineral, 2);
    CollectibleData b(0.7f, CollectibleType::Mineral, 2);
    EXPECT_EQ(a.type, CollectibleType::Mineral);
    EXPECT_FLOAT_EQ(a.value, 0.7f);
    EXPECT_EQ(a.collectibleLevel, 2);
    EXPECT_FLOAT_EQ(a.animScale, 1.f);
    EXPECT_FALSE(a.collecting);
    EXPECT_GE(a.rand, 0.f);
    EXPECT_LE(a.rand, 1.f);
    EXPECT_NE(a.rand, b.rand);  // each record draws its own
}

using CollectibleGeometry = CollectibleFixture;

TEST_F(CollectibleGeometry, LookupsClampIntoTheMapOrAnswerNone) {
    EmptyMap();
    EXPECT_EQ(field->mapSize, (GridPos{10, 25}));
    const std::pair<float, int> xs[] = {{-5.f, 0},  {0.f, 0},  {0.119f, 0}, {0.12f, 1},
                                        {1.19f, 9}, {1.2f, 9}, {1.4f, 9},   {50.f, 9}};
    for (auto [x, c] : xs) EXPECT_EQ(field->GridX(x), c) << x;
    const std::pair<float, int> ys[] = {{-9.f, 0}, {-3.f, 0}, {-2.87f, 1}, {-0.01f, 24}, {4.f, 24}};
    for (auto [y, r] : ys) EXPECT_EQ(field->GridY(y), r) << y;
    const Vec2 corner = field->GridToWorld(GridPos{3, 2});
    EXPECT_NEAR(corner.x, 0.36f, 1e-5f);
    EXPECT_NEAR(corner.y, -2.76f, 1e-5f);

    field->SetDataAtGridPos({9, 24}, CollectibleData(0.9f, CollectibleType::Mineral, 1));
    EXPECT_NE(field->GetDataAtGridPos({9, 24}), nullptr);
    for (GridPos out : {GridPos{-1, 0}, GridPos{0, -1}, GridPos{10, 0}, GridPos{0, 25}})
        EXPECT_EQ(field->GetDataAtGridPos(out), nullptr) << out.x << "," << out.y;
    EXPECT_EQ(field->SetDataAtGridPos({10, 0}, CollectibleData{}), nullptr);
}

TEST_F(CollectibleGeometry, WritingAnOccupiedCellRewritesItsRecordInPlace) {
    EmptyMap();
    CollectibleData* first =
        field->SetDataAtGridPos({2, 2}, CollectibleData(0.6f, CollectibleType::Water, 0));
    CollectibleData* second =
        field->SetDataAtGridPos({2, 2}, CollectibleData(10.f, CollectibleType::Mineral, 1));
    EXPECT_EQ(first, second);  // whoever holds the record sees the new one
    EXPECT_EQ(first->type, CollectibleType::Mineral);
}

TEST_F(CollectibleGeometry, SeedsLieOnThePixelGridWithinReach) {
    for (int i = 0; i < 50; ++i) {
        const Vec2 s = CollectibleManager::DrawSeed();
        EXPECT_LE(s.Length(), 2000.01f);
        for (float v : {s.x, s.y}) EXPECT_NEAR(v * 100.f, std::round(v * 100.f), 0.05f) << v;
    }
}

using CollectibleSeeding = CollectibleFixture;

// A water pocket in the middle rows, plain soil around it.
bool InPocket(Vec3 p) {
    return p.y < -1.f && p.y > -2.f;
}

TEST_F(CollectibleSeeding, WithoutSkillsWaterLivesOnlyInPocketsAndFillsEveryPocketCell) {
    map = [](Vec3 p) { return InPocket(p) ? Obstacle::Water : Obstacle::Normal; };
    field->waterBias = Curve(0.3f);  // plenty, were loose water possible
    field->SeedMap({12.34f, -56.78f});
    std::size_t pocketCells = 0;
    for (std::int32_t c = 0; c < 10; ++c)
        for (std::int32_t r = 0; r < 25; ++r) {
            const Vec3 p = CornerOf(c, r);
            CollectibleData* d = field->GetDataAtGridPos({c, r});
            if (InPocket(p)) {
                ++pocketCells;
                ASSERT_NE(d, nullptr) << c << "," << r;
                EXPECT_EQ(d->type, CollectibleType::Water);
            } else if (d) {
                EXPECT_NE(d->type, CollectibleType::Water) << c << "," << r;
            }
        }
    EXPECT_GT(pocketCells, 50u);

    // The water skills bring loose water out of the plain soil.
    Skill("waterSpawn", 4);
    field->SeedMap({12.34f, -56.78f});
    int loose = 0;
    EachRecord([&](int c, int r, const CollectibleData& d) {
        if (d.type == CollectibleType::Water && !InPocket(CornerOf(c, r))) ++loose;
    });
    EXPECT_GT(loose, 0);
}

TEST_F(CollectibleSeeding, ADeepPocketHasNoHoles) {
    // Twenty slices of 3 units: the scanned points lie on cell corners far from the level's
    // floor, where float rounding must not push one into its neighbour's cell.
    field->gameArea = {-1.44f, 1.44f, -60.f, 0.f};
    field->poolSize = {24.f, 48.f};
    map = [](Vec3) { return Obstacle::Water; };
    field->SeedMap({0.f, 0.f});
    ASSERT_EQ(field->mapSize, (GridPos{24, 500}));
    int holes = 0;
    for (std::int32_t c = 0; c < 24; ++c)
        for (std::int32_t r = 1; r < 500; ++r) holes += field->GetDataAtGridPos({c, r}) == nullptr;
    EXPECT_EQ(holes, 0);
}

TEST_F(CollectibleSeeding, HardDirtHoldsNothingWhateverTheNoise) {
    map = [](Vec3) { return Obstacle::Dirt; };
    field->mineralBiases = {Curve(5.f)};
    field->myceliumBias = Curve(5.f);
    Skill("waterSpawn", 5);
    Skill("mineralWater", 3);
    field->SeedMap({1.f, 2.f});
    EXPECT_EQ(field->collectibleMap.Count(), 0u);
}

TEST_F(CollectibleSeeding, PriorityWithinAPointFollowsTheStepOrder) {
    // Flat depth terms decide which steps pass: 5 always, -5 never.
    struct Case {
        const char* what;
        std::int32_t mapValue;
        std::vector<float> tiers;  // tier 0 is also the base mineral's curve
        float fungus;
        CollectibleType type;
        std::int32_t level;
    };
    const Case cases[] = {
        {"poison pocket whose base mineral passes",
         Obstacle::Poison,
         {5.f},
         -5.f,
         CollectibleType::Mineral,
         1},
        {"poison pocket alone", Obstacle::Poison, {-5.f}, -5.f, CollectibleType::Poison, 0},
        {"oil pocket alone", Obstacle::Oil, {-5.f}, -5.f, CollectibleType::Oil, 0},
        {"fungus over a mineral in a water pocket",
         Obstacle::Water,
         {5.f},
         5.f,
         CollectibleType::Mycelium,
         1},
        {"vein: the last passing tier",
         Obstacle::Gold,
         {-5.f, 5.f, -5.f},
         -5.f,
         CollectibleType::Mineral,
         2 + 2},
        {"vein: the deepest tier",
         Obstacle::Gold,
         {-5.f, 5.f, 5.f},
         -5.f,
         CollectibleType::Mineral,
         2 + 3},
        {"vein: the base mineral after the tiers",
         Obstacle::Gold,
         {5.f, 5.f, 5.f},
         -5.f,
         CollectibleType::Mineral,
         1},
        {"plain soil, nothing passes", Obstacle::Normal, {-5.f}, -5.f, CollectibleType::Water, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map = [&](Vec3) { return c.mapValue; };
        mineralLevel = [](Vec3) { return 2; };
        field->mineralBiases.clear();
        for (float t : c.tiers) field->mineralBiases.push_back(Curve(t));
        field->myceliumBias = Curve(c.fungus);
        field->SeedMap({3.f, 4.f});
        int total = 0, matching = 0;
        EachRecord([&](int, int, const CollectibleData& d) {
            ++total;
            if (d.type == c.type && d.collectibleLevel == c.level) ++matching;
        });
        EXPECT_EQ(total, c.level < 0 ? 0 : 240);
        EXPECT_EQ(matching, c.level < 0 ? 0 : total);
    }
}

TEST_F(CollectibleSeeding, SapphiresComeWithTheirSkillAndYieldToFungus) {
    map = [](Vec3) { return Obstacle::Normal; };
    field->mineralBiases = {Curve(5.f)};
    field->myceliumBias = Curve(-0.2f);  // fungus never reaches 0.8 here
    auto count = [&](CollectibleType t) {
        int n = 0;
        EachRecord([&](int, int, const CollectibleData& d) { n += d.type == t; });
        return n;
    };
    field->SeedMap({5.f, 6.f});
    EXPECT_EQ(count(CollectibleType::Saphire), 0);
    EXPECT_EQ(count(CollectibleType::Mineral), 240);

    Skill("mineralWater", 100);  // doubles the sapphire sample
    field->SeedMap({5.f, 6.f});
    EXPECT_GT(count(CollectibleType::Saphire), 0);
    EXPECT_EQ(count(CollectibleType::Saphire) + count(CollectibleType::Mineral), 240);

    field->myceliumBias = Curve(5.f);
    field->SeedMap({5.f, 6.f});
    EXPECT_EQ(count(CollectibleType::Mycelium), 240);
}

TEST_F(CollectibleSeeding, PointsPastTheLastColumnLandInItAndTheLaterOneWins) {
    // The level is 1.2 wide but the grid has 8 columns: the scan's columns 8 and 9 clamp into 7.
    field->poolSize = {8.f, 8.f};
    map = [](Vec3 p) { return p.x > 0.9f ? Obstacle::Gold : Obstacle::Dirt; };
    mineralLevel = [](Vec3 p) { return p.x > 1.f ? 4 : 1; };  // column 9's soil is richer
    field->mineralBiases = {Curve(-5.f), Curve(5.f)};
    field->SeedMap({7.f, 8.f});
    EXPECT_EQ(field->mapSize, (GridPos{8, 25}));
    int last = 0;
    EachRecord([&](int c, int, const CollectibleData& d) {
        EXPECT_EQ(c, 7);
        EXPECT_EQ(d.collectibleLevel, 4 + 2);  // the tier of index 1 over column 9's soil
        ++last;
    });
    EXPECT_EQ(last, 24);
}

TEST_F(CollectibleSeeding, DepthCurvesAreReadFromTheTopDown) {
    // A depth term that only lets minerals through in the lower half of the level.
    const AnimationCurve steep = AnimationCurve::Linear(0.f, -50.f, 1.f, 50.f);
    field->mineralBiases = {&steep};
    map = [](Vec3) { return Obstacle::Normal; };
    field->SeedMap({1.f, 1.f});
    EachRecord([&](int c, int r, const CollectibleData& d) {
        EXPECT_EQ(d.type, CollectibleType::Mineral);
        EXPECT_LT(CornerOf(c, r).y, -1.45f) << "a mineral high up at row " << r;
    });
    // Rows 1 to 12 (the bottom row's corner lies on the level's floor, which the scan leaves).
    EXPECT_EQ(field->collectibleMap.Count(), 120u);
}

using CollectiblePool = CollectibleFixture;

TEST_F(CollectiblePool, ACameraAtTheSideFillsThePoolFromCellsInsideTheMap) {
    map = [](Vec3) { return Obstacle::Normal; };
    field->mineralBiases = {Curve(5.f)};  // every cell holds a mineral
    field->SeedMap({1.f, 1.f});
    field->objectNumber = 30;
    field->waterTemplate = nullptr;
    // A pool of plain objects (the look is not under test here).
    for (int i = 0; i < field->objectNumber; ++i)
        field->collectibleObjects.push_back(
            scene.CreateObject("c", field->gameObject())->AddComponent<Collectible>());
    // The window is 10 x 8 cells around the cell at the left edge: its left half lies outside.
    field->RefreshObjects({0.f, -1.5f, 0.f});
    ASSERT_EQ(field->allCurrentCollectibles.size(), 5u * 8u);
    ASSERT_EQ(field->allCurrentCollectiblesPositions.size(), 40u);
    for (const Vec3& p : field->allCurrentCollectiblesPositions) {
        EXPECT_GE(p.x, -1e-5f);
        EXPECT_LT(p.x, 0.6f);
    }
    // The first 30 cells get objects, rows bottom up, left to right; the rest of the pool hides.
    for (std::size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(field->collectibleObjects[i]->data, field->allCurrentCollectibles[i]);
        const Vec3 at = field->collectibleObjects[i]->transform().position();
        EXPECT_NEAR(at.x, field->allCurrentCollectiblesPositions[i].x, 1e-5f);
        EXPECT_NEAR(at.y, field->allCurrentCollectiblesPositions[i].y, 1e-5f);
    }
    EXPECT_NEAR(
        field->allCurrentCollectiblesPositions[1].x - field->allCurrentCollectiblesPositions[0].x,
        0.12f, 1e-5f);

    // Moving right, the window holds more cells than the pool: all are listed, 30 shown.
    field->RefreshObjects({0.6f, -1.5f, 0.f});
    EXPECT_EQ(field->allCurrentCollectibles.size(), 80u);
    for (std::size_t i = 0; i < 30; ++i) EXPECT_NE(field->collectibleObjects[i]->data, nullptr);
}

TEST_F(CollectiblePool, ClosestMineralIsTheNearestShownOne) {
    EmptyMap();
    RootController* root = Main({0.3f, -1.5f, 0.f});
    Place({0.5f, -1.5f, 0.f}, CollectibleType::Mineral, 0.9f);
    Place({0.9f, -1.5f, 0.f}, CollectibleType::Mineral, 0.9f);
    Place({0.3f, -1.5f, 0.f}, CollectibleType::Water, 0.9f);  // nearer, but water
    for (int i = 0; i < 3; ++i)
        field->collectibleObjects.push_back(
            scene.CreateObject("c", field->gameObject())->AddComponent<Collectible>());
    field->RefreshObjects({0.6f, -1.5f, 0.f});
    const Vec2 want = field->GridToWorld(field->WorldToGrid({0.5f, -1.5f, 0.f}));
    EXPECT_NEAR(field->closestMineral.x, want.x, 1e-5f);
    EXPECT_NEAR(field->closestMineral.y, want.y, 1e-5f);

    // Without a root, or with the minerals beyond the pool, there is none.
    player->currentRoot = nullptr;
    field->RefreshObjects({0.6f, -1.5f, 0.f});
    EXPECT_EQ(field->closestMineral.Length(), 0.f);
    player->currentRoot = root;
    field->collectibleObjects.resize(1);  // only the first cell (bottom row, leftmost) is shown
    Place({0.1f, -1.5f, 0.f}, CollectibleType::Water, 0.9f);
    field->RefreshObjects({0.6f, -1.5f, 0.f});
    EXPECT_EQ(field->closestMineral.Length(), 0.f);
}

TEST_F(CollectiblePool, SeedingBuildsThePoolTwentyAFrameAndThenFollowsTheCamera) {
    map = [](Vec3) { return Obstacle::Normal; };
    field->mineralBiases = {Curve(5.f)};
    field->objectNumber = 45;
    field->waterTemplate = &poolTemplate;
    field->Generate();
    EXPECT_TRUE(field->spawning);
    EXPECT_EQ(field->collectibleObjects.size(), 1u);  // index 0 alone in the first frame
    Frames(1);
    EXPECT_EQ(field->collectibleObjects.size(), 21u);
    Frames(1);
    EXPECT_EQ(field->collectibleObjects.size(), 41u);
    EXPECT_TRUE(field->spawning);
    Frames(1);
    EXPECT_FALSE(field->spawning);
    ASSERT_EQ(field->collectibleObjects.size(), 45u);
    EXPECT_EQ(field->collectibleObjects[44]->gameObject()->name(), "Collectible 44");
    EXPECT_EQ(field->collectibleMap.Count(), 240u);
    // The camera stands in the middle of the level: the whole window is dealt out.
    EXPECT_EQ(field->allCurrentCollectibles.size(), 80u);

    // A small camera move leaves the window as it is; 0.05 or more deals it again.
    const Vec3 before = field->lastPos;
    camObj->transform().localPosition.y -= 0.04f;
    Frames(1);
    EXPECT_EQ(field->lastPos.y, before.y);
    camObj->transform().localPosition.y -= 0.02f;
    Frames(1);
    EXPECT_NEAR(field->lastPos.y, before.y - 0.06f, 1e-5f);

    // Seeding again replaces the pool: the old objects go, as many new ones come.
    GameObject* oldFirst = field->collectibleObjects[0]->gameObject();
    field->Generate();
    Frames(4);
    EXPECT_FALSE(field->spawning);
    EXPECT_EQ(field->collectibleObjects.size(), 45u);
    EXPECT_NE(field->collectibleObjects[0]->gameObject(), oldFirst);
    EXPECT_EQ(field->gameObject()->childCount(), 45u);
}

}  // namespace
}  // namespace pk::test

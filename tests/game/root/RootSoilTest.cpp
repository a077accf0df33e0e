#include <cmath>

#include "RootFixture.hpp"
#include "engine/math/Mathf.hpp"

namespace pk::test {
namespace {

using RootSoil = RootFixture;

TEST_F(RootSoil, MainRootNeverRisesAboveTheGroundLine) {
    RootController* root = PlantMain(MainTemplate());
    root->maxTurnAngle = 10000.f;
    Hold({0.3f, 1.f});  // straight for the sky
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        ASSERT_LE(root->Positions.back().y, 0.1f) << "frame " << i;
    }
}

TEST_F(RootSoil, HardSoilSlowsTheStepAfterTheOneThatReachedIt) {
    struct Case {
        std::int32_t value;
        int drill;
        float slowdown;  // rockDeceleration of the step after
    };
    for (Case c : {Case{Obstacle::Dirt, 0, 0.7f}, Case{Obstacle::Dirt, 1, 0.4f},
                   Case{Obstacle::Stone, 0, 1.f}, Case{Obstacle::Stone, 2, 0.8f},
                   Case{Obstacle::Metal, 0, 0.9f}, Case{Obstacle::Normal, 0, 0.f}}) {
        player->upgrades.Clear();
        for (int i = 0; i < c.drill; ++i) player->AddUpgrade("drill");
        ClearSoil();
        RootController* root = PlantMain(MainTemplate());
        Hold({0.f, -1.f});
        Frames(3);
        root->speedBoost = 1.f;  // no drain, so every step has the same vigor
        // The soil starts just below the tip: the next step reaches it.
        Paint({-5.f, -50.f}, {5.f, root->tipPosition.y - 0.001f}, c.value);
        auto step = [&] {
            const float before = root->length;
            Frames(1);
            return root->length - before;
        };
        const float reaching = step();
        EXPECT_FLOAT_EQ(root->rockDeceleration, c.slowdown) << c.value << "/" << c.drill;
        const float after = step();
        // |v| is back to baseSpeed every held frame, so only the slowdown tells the steps apart;
        // the boost decays a little between the two steps.
        const float boostLoss = 2.f * kDt / (1.f + 3.f + root->vigor());
        EXPECT_NEAR(after / reaching, 1.f - 0.8f * c.slowdown, boostLoss + 1e-3f)
            << c.value << "/" << c.drill;
        Destroy(root->gameObject());
        Frames(1);
    }
}

TEST_F(RootSoil, DiggingHardSoilCountsTheDistanceForTheMainRootOnly) {
    Paint({-5.f, -50.f}, {5.f, -0.05f}, Obstacle::Dirt);
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    RootController* sub = Sprout(root, SubTemplate(), {0.f, -1.f});
    float inDirt = 0.f;
    Vec3 last = root->tipPosition;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        if (root->tipPosition.y < -0.05f) inDirt += (root->tipPosition.xy() - last.xy()).Length();
        last = root->tipPosition;
    }
    ASSERT_GT(inDirt, 0.2f);
    EXPECT_NEAR(player->drillMoneyCounter, inDirt, 1e-3f);
    (void)sub;

    // With "drillMetal" metal neither slows the main root nor counts.
    player->AddUpgrade("drillMetal");
    Paint({-5.f, -50.f}, {5.f, -0.05f}, Obstacle::Metal);
    const float counted = player->drillMoneyCounter;
    Frames(30);
    EXPECT_EQ(player->drillMoneyCounter, counted);
    EXPECT_EQ(root->rockDeceleration, 0.f);
}

TEST_F(RootSoil, SubRootInMetalTurnsAQuarterEachProcessedFrame) {
    RootController* root = PlantMain(MainTemplate());
    RootTemplateData t = SubTemplate();
    t.turnFactor = {0.f, 0.f};  // no turns of its own
    t.randomness = 0.f;
    Hold({0.f, -1.f});
    RootController* sub = Sprout(root, t, {1.f, 0.f});
    Paint({-50.f, -50.f}, {50.f, 50.f}, Obstacle::Metal);
    Frames(2);  // one processed frame in metal
    for (int i = 0; i < 4; ++i) {
        const Vec2 before = sub->velocity;
        Frames(2);
        EXPECT_NEAR(Mathf::SignedAngle(before, sub->velocity), 90.f, 1e-2f);
    }
}

TEST_F(RootSoil, AirTakesTheGripAndSoilGivesItBack) {
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    Frames(2);
    Paint({-5.f, -50.f}, {5.f, root->tipPosition.y - 0.001f}, Obstacle::Air);
    Frames(1);
    EXPECT_EQ(root->turnAngleModifier, 0.f);
    EXPECT_EQ(root->previousObstacleValue, Obstacle::Air);
    ClearSoil();
    Frames(1);
    EXPECT_EQ(root->turnAngleModifier, 1.f);
    EXPECT_EQ(root->previousObstacleValue, Obstacle::Normal);
}

}  // namespace
}  // namespace pk::test

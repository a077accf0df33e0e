#include <cmath>

#include "RootFixture.hpp"
#include "engine/math/Mathf.hpp"

namespace pk::test {
namespace {

float Heading(Vec2 v) {
    return std::atan2(v.y, v.x) * Mathf::Rad2Deg;
}

using RootGrowth = RootFixture;

TEST_F(RootGrowth, MainRootStartsAtTheRootOriginGoingDown) {
    RootController* root = PlantMain(MainTemplate());
    EXPECT_TRUE(root->isPivot);
    EXPECT_EQ(root->maxTurnAngle, 90.f);
    EXPECT_EQ(root->health, root->maxHealth);
    EXPECT_FLOAT_EQ(root->thirst, 0.25f * root->maxHealth);
    // The first segment update runs at once: the template's two points and one step.
    EXPECT_EQ(root->Positions.size(), 3u);
    EXPECT_NEAR(root->transform().position().y, 0.f, 1e-6f);

    Hold({0.f, -1.f});
    Frames(30);
    ASSERT_GT(root->Positions.size(), 25u);
    EXPECT_LT(root->tipPosition.y, -0.1f);
    EXPECT_NEAR(root->tipPosition.x, 0.f, 1e-4f);
    EXPECT_LT(root->health, root->maxHealth);
    EXPECT_GT(root->length, 0.1f);
}

TEST_F(RootGrowth, ReleaseStopsGrowthWithinAFewFramesAndStopsTheDrain) {
    RootController* root = PlantMain(MainTemplate());
    Hold({1.f, -1.f});
    Frames(20);
    Release();
    const float healthAtRelease = root->health;
    const std::size_t pointsAtRelease = root->Positions.size();
    // 0.7 per frame from a speed of 1: |v|^2 falls under 0.01 on the seventh frame.
    Frames(7);
    const std::size_t pointsWhenStopped = root->Positions.size();
    EXPECT_LE(pointsWhenStopped - pointsAtRelease, 6u);
    Frames(200);
    EXPECT_EQ(root->Positions.size(), pointsWhenStopped);
    EXPECT_EQ(root->health, healthAtRelease);
    EXPECT_FALSE(root->dead);
}

TEST_F(RootGrowth, HoldingAgainResumesInTheLastMovingDirection) {
    RootController* root = PlantMain(MainTemplate());
    root->maxTurnAngle = 10000.f;  // turn at once, so the heading is the steering's
    Hold({1.f, 0.f});
    Frames(10);
    Release();
    Frames(30);
    ASSERT_LE(root->velocity.SqrLength(), 0.01f);
    EXPECT_NEAR(Heading(root->oldVelocity), 0.f, 1.f);

    // The player now points straight down but the turn is limited: the first step of the new
    // hold must still head the old way.
    root->maxTurnAngle = 90.f;
    Hold({0.f, -1.f});
    const Vec3 before = root->Positions.back();
    Frames(1);
    const Vec2 step = (root->Positions.back() - before).xy();
    ASSERT_GT(step.Length(), 0.f);
    EXPECT_NEAR(Heading(step), 0.f - 90.f * kDt, 0.5f);
}

TEST_F(RootGrowth, TipInAirFallsTowardDownAtMostFiftyDegreesPerSecond) {
    RootController* root = PlantMain(MainTemplate());
    root->maxTurnAngle = 10000.f;
    Hold({1.f, 0.f});
    Frames(5);
    // A cave everywhere below the surface: from now on every new tip is in air.
    Paint({-100.f, -100.f}, {100.f, 0.05f}, Obstacle::Air);
    Frames(1);
    ASSERT_EQ(root->turnAngleModifier, 0.f);
    // The player steers up and right, yet the heading only sinks, by 50 degrees per second.
    Hold({1.f, 1.f});
    float heading = Heading(root->velocity);
    for (int i = 0; i < 45; ++i) {
        Frames(1);
        const float now = Heading(root->velocity);
        EXPECT_LE(now, heading + 1e-3f);
        EXPECT_GE(now, heading - 50.f * kDt - 1e-3f);
        heading = now;
    }
    EXPECT_NEAR(heading, -25.f, 1.f);  // half a second of falling from level
}

TEST_F(RootGrowth, BoostedRootLosesNoHealthAndComboBoostKeepsTheFloor) {
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    root->speedBoost = 1.f;
    const float before = root->health;
    Frames(20);  // 1 - 2 x 20 / 90 stays positive
    EXPECT_EQ(root->health, before);
    EXPECT_GT(root->speedBoost, 0.f);

    Frames(60);  // the boost is spent; the drain returns
    EXPECT_LT(root->health, before);

    player->AddUpgrade("comboBoost");
    Frames(1);
    EXPECT_FLOAT_EQ(root->speedBoost, 0.5f);
    const float floorHealth = root->health;
    Frames(300);
    EXPECT_FLOAT_EQ(root->speedBoost, 0.5f);
    EXPECT_EQ(root->health, floorHealth);
}

TEST_F(RootGrowth, SpentRootWaitsForItsLivingSprout) {
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    Frames(3);
    RootController* sub = Sprout(root, SubTemplate(), {1.f, -1.f});
    root->health = 0.f;
    Release();  // no drain: the sprout keeps its health
    Frames(10);
    EXPECT_FALSE(root->dead);
    EXPECT_FALSE(root->AllSubRootsAreDead());

    sub->StopGrowth();
    EXPECT_TRUE(sub->dead);
    EXPECT_TRUE(root->aliveRoots.empty());
    Frames(1);
    EXPECT_TRUE(root->dead);
    EXPECT_EQ(root->health, 0.f);
    // The run ends: control goes back to nobody once the fade has shown.
    Frames(40);
    EXPECT_EQ(player->currentState, PlayerControlState::NONE);
}

TEST_F(RootGrowth, SproutsProcessEverySecondFrameAtHalfTheRateOfTime) {
    RootController* root = PlantMain(MainTemplate());
    RootController* sub = Sprout(root, SubTemplate(), {1.f, -1.f});
    Hold({0.f, -1.f});
    Frames(1);
    const float subLife = sub->lifetime;
    const float mainLife = root->lifetime;
    Frames(20);
    EXPECT_NEAR(root->lifetime - mainLife, 20 * kDt, 1e-4f);
    EXPECT_NEAR(sub->lifetime - subLife, 10 * kDt, 1e-4f);
}

TEST_F(RootGrowth, HurtTakesTheWorstAndDrainsOverItsTime) {
    RootController* root = PlantMain(MainTemplate());
    Release();
    root->Hurt(0.5f, 2.f, 0.3f, Color(1.f, 0.f, 0.f));
    root->Hurt(0.2f, 1.f, 0.1f, Color(0.f, 1.f, 0.f));
    EXPECT_EQ(root->hurtValue, 2.f);
    EXPECT_EQ(root->speedMalus, 0.3f);
    EXPECT_EQ(root->hurtCounter, 0.2f);
    EXPECT_TRUE(root->isHurt());
    const float before = root->health;
    Frames(45);
    EXPECT_FALSE(root->isHurt());
    EXPECT_EQ(root->hurtValue, 0.f);
    // About 0.2 s at 2 per second (whole frames).
    EXPECT_NEAR(before - root->health, 0.4f, 2.f * kDt + 1e-4f);
}

TEST_F(RootGrowth, ConstraintsBoundTheVelocityAndKeepItsSpeed) {
    RootController* root = PlantMain(MainTemplate());
    root->isHorizontalConstrained = true;
    root->horizontalConstraint = {-0.5f, -0.1f};  // y may not exceed -0.1 (no rising)
    root->maxTurnAngle = 10000.f;
    Hold({1.f, 1.f});
    Frames(2);
    EXPECT_LE(root->velocity.y, -0.1f + 1e-5f);
    EXPECT_NEAR(root->velocity.Length(), root->baseSpeed, 1e-4f);
}

TEST_F(RootGrowth, HostileCreatureChasesTheTipWhenClose) {
    RootController* root = PlantMain(MainTemplate());
    Hold({0.f, -1.f});
    Frames(2);
    RootTemplateData worm = WormTemplate();
    worm.isHostile = true;
    GameObject* holder = scene.CreateObject("wormHolder");
    holder->transform().localPosition = root->tipPosition + Vec3{0.5f, 0.f, 0.f};
    RootController* w = InstantiateRoot(worm, holder);
    Frames(1);  // the creature starts itself, heading anywhere
    ASSERT_EQ(w->maxLength, 50);
    for (int i = 0; i < 20; ++i) {
        const float before = (w->tipPosition.xy() - root->tipPosition.xy()).Length();
        Frames(2);
        const float after = (w->tipPosition.xy() - root->tipPosition.xy()).Length();
        if (before < 0.05f) break;
        EXPECT_LT(after, before + 0.02f);
    }
    EXPECT_LT((w->tipPosition.xy() - root->tipPosition.xy()).Length(), 0.45f);
}

}  // namespace
}  // namespace pk::test

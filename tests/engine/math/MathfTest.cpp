/*
 * Checks the scalar, angle and vector helpers of Mathf, with most of the weight on edge cases:
 * ties, overflow, NaN, reversed ranges and zero vectors. Scalar results are compared directly or
 * in tables, and vector results mostly go through ExpectNear. The RotateTowardsBy tests build
 * their inputs and expected values with Rotate, SignedAngle and Angle, so a fault in those shows
 * up there as well.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "Printers.hpp"
#include "engine/math/Mathf.hpp"

namespace pk {
namespace {

TEST(Mathf, RoundSendsHalvesToTheEvenNeighbour) {
    struct Case {
        float v;
        int expected;
    };
    // The odd values catch the floor(v + 0.5) shortcut. 0.49999997 is the largest float below 0.5,
    // and adding 0.5 rounds up to 1. At 8388609, just above 2^23, floats are whole numbers apart,
    // so adding 0.5 would give 8388610.
    const Case cases[] = {
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {3.5f, 4},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {-3.5f, -4},
        {0.49999997f, 0},
        {0.50000006f, 1},
        {-0.50000006f, -1},
        {2.4f, 2},
        {2.6f, 3},
        {-2.6f, -3},
        {0.f, 0},
        {-0.f, 0},
        {8388609.f, 8388609},
        {-8388609.f, -8388609},
        {1e6f + 0.5f, 1000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.expected) << "v=" << c.v;
        // 0 and -0 compare equal, so the sign of a zero result is not checked.
        EXPECT_EQ(Mathf::Round(c.v), static_cast<float>(c.expected)) << "v=" << c.v;
    }
}

TEST(Mathf, IntegerConversionsSaturateInsteadOfOverflowing) {
    // Converting an out-of-range float to int is undefined behaviour in C++, so the limits have to
    // be applied before the cast. NaN has no nearest limit and gives 0.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::FloorToInt(std::numeric_limits<float>::infinity()), INT_MAX);
    EXPECT_EQ(Mathf::CeilToInt(-std::numeric_limits<float>::infinity()), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(0.1f), 1);
}

TEST(Mathf, ClampFollowsTheGameRuleAlsoForAnEmptyRange) {
    struct Case {
        float v, lo, hi, expected;
    };
    const Case cases[] = {
        {5, 0, 10, 5},
        {-1, 0, 10, 0},
        {11, 0, 10, 10},
        // lo > hi: below lo gives lo, anything else gives hi.
        {-5, 10, 0, 10},
        {5, 10, 0, 10},
        {15, 10, 0, 0},
        {10, 10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mathf::Clamp(c.v, c.lo, c.hi), c.expected)
            << c.v << " in [" << c.lo << ", " << c.hi << "]";
    // The integer version keeps the same order of tests, low bound first: 3 is below 5 and gives
    // 5, while 7 is not and gives 1. std::clamp is no substitute, as it is undefined when lo > hi.
    EXPECT_EQ(Mathf::Clamp(3, 5, 1), 5);
    EXPECT_EQ(Mathf::Clamp(7, 5, 1), 1);
}

TEST(Mathf, LerpClampsAndInverseLerpHandlesADegenerateRange) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 2.f), 4.f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1.f), 2.f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 2.f), 6.f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // A descending range works too: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1.f);
    // Equal ends would divide 0 by 0; the result is 0 instead of NaN.
    EXPECT_EQ(Mathf::InverseLerp(3, 3, 3), 0.f);
    Color c = Mathf::LerpColor({0, 0, 0, 0}, {1, 0.5f, 1, 1}, 0.5f);
    EXPECT_EQ(c, Color(0.5f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(Mathf::LerpVec({0, 0}, {2, 4}, 3.f), Vec2(2, 4));
}

TEST(Mathf, RepeatPingPongMoveTowardsAndSign) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(5.5f, 2.f), 1.5f);
    // Wraps upward rather than keeping the sign as fmod does: -0.5 + 2 = 1.5.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 2.f), 1.5f);
    // In float, -1e-9 + 2 rounds to exactly 2, which would break the rule that the result stays
    // below the length.
    EXPECT_LT(Mathf::Repeat(-1e-9f, 2.f), 2.f);
    // The way back after the peak at 2: 2 - (3 - 2) = 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.f, 2.f), 1.f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2.f), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    // Zero counts as positive, so Sign does not return 0 here.
    EXPECT_EQ(Mathf::Sign(0.f), 1.f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.f);
    EXPECT_TRUE(Mathf::Approximately(1.f, 1.f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.f, 1.001f));
}

// The tolerance is absolute and applies to each component, so large vectors may need a wider eps.
void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

TEST(Mathf, RotateAndSignedAngleAreCounterclockwisePositive) {
    ExpectNear(Mathf::Rotate({1, 0}, 90), {0, 1});
    ExpectNear(Mathf::Rotate({2, 0}, -90), {0, -2});
    ExpectNear(Mathf::Rotate({1, 1}, 180), {-1, -1});
    EXPECT_NEAR(Mathf::SignedAngle({1, 0}, {0, 1}), 90.f, 1e-4f);
    EXPECT_NEAR(Mathf::SignedAngle({1, 0}, {0, -3}), -90.f, 1e-4f);
    EXPECT_NEAR(Mathf::SignedAngle({0, 1}, {1, 0}), -90.f, 1e-4f);
    EXPECT_NEAR(Mathf::SignedAngle({1, 0}, {-1, 1}), 135.f, 1e-4f);
    EXPECT_NEAR(Mathf::Angle({1, 0}, {-1, -1}), 135.f, 1e-4f);
    // A zero vector has no direction; the angle is defined as 0.
    EXPECT_EQ(Mathf::SignedAngle({0, 0}, {1, 0}), 0.f);
    // Opposite vectors: +180 whatever the sign of the zero cross product.
    EXPECT_EQ(Mathf::SignedAngle({1, 0}, {-2, 0}), 180.f);
    EXPECT_EQ(Mathf::SignedAngle({-1, 0}, {2, 0}), 180.f);
    EXPECT_EQ(Mathf::SignedAngle({0, -1}, {0, 1}), 180.f);
}

TEST(RotateTowardsBy, TurnsAtMostTheStepLimit) {
    // 90 degrees apart, a 10 degree step: a 10 degree turn, counterclockwise toward +y.
    Vec2 r = Mathf::RotateTowardsBy({1, 0}, {0, 5}, 10.f);
    // Only the turn is limited. The length jumps to the target's 5 in a single call.
    EXPECT_NEAR(r.Length(), 5.f, 1e-5f);
    EXPECT_NEAR(Mathf::SignedAngle({1, 0}, r), 10.f, 1e-3f);
    // And clockwise when the target lies that way.
    r = Mathf::RotateTowardsBy({1, 0}, {0, -2}, 10.f);
    EXPECT_NEAR(r.Length(), 2.f, 1e-5f);
    EXPECT_NEAR(Mathf::SignedAngle({1, 0}, r), -10.f, 1e-3f);
}

TEST(RotateTowardsBy, ReachesTheTargetDirectionWithinTheLimitWithoutOvershoot) {
    Vec2 r = Mathf::RotateTowardsBy({1, 0}, Mathf::Rotate({3, 0}, 5.f), 10.f);
    ExpectNear(r, Mathf::Rotate({3, 0}, 5.f));
    // Exactly at the limit.
    r = Mathf::RotateTowardsBy({0, 1}, Mathf::Rotate({0, 1}, -10.f) * 0.5f, 10.f);
    ExpectNear(r, Mathf::Rotate({0, 0.5f}, -10.f));
}

TEST(RotateTowardsBy, ZeroLimitKeepsTheDirectionButTakesTheTargetLength) {
    // The tip in air: no steering turn, but the speed still follows the target.
    Vec2 r = Mathf::RotateTowardsBy({0.3f, 0.4f}, {0, -7}, 0.f);
    // (0.3, 0.4) has length 0.5, so its direction is (0.6, 0.8); times the target length 7 this is
    // (4.2, 5.6).
    ExpectNear(r, {4.2f, 5.6f});
}

TEST(RotateTowardsBy, DegenerateVectors) {
    ExpectNear(Mathf::RotateTowardsBy({0, 0}, {0, 3}, 1.f), {0, 3});  // no direction yet: take `to`
    ExpectNear(Mathf::RotateTowardsBy({1, 0}, {0, 0}, 1.f), {0, 0});  // no length to keep
    ExpectNear(Mathf::RotateTowardsBy({1, 0}, {0, 1}, -5.f), {1, 0});  // negative limit: no turn
    // Exactly opposite still turns by the limit, and stays finite.
    Vec2 r = Mathf::RotateTowardsBy({1, 0}, {-2, 0}, 10.f);
    EXPECT_NEAR(r.Length(), 2.f, 1e-5f);
    // Both ways round are equally short, so the unsigned Angle accepts a turn to either side.
    EXPECT_NEAR(Mathf::Angle({1, 0}, r), 10.f, 1e-3f);
    // A tiny but non-zero velocity keeps its direction.
    r = Mathf::RotateTowardsBy({1e-7f, 0}, {0, 1}, 0.f);
    // The squared length is only 1e-14. A zero test with a coarser threshold would treat this as
    // no direction and return (0, 1).
    ExpectNear(r, {1, 0});
}

TEST(RotateTowardsBy, RepeatedFramesConvergeOnTheTarget) {
    Vec2 v{1, 0};
    Vec2 target = Mathf::Rotate({2, 0}, 135.f);
    int frames = 0;
    // The cap of 100 turns a failure to converge into a failed check instead of an endless loop.
    while (Mathf::Angle(v, target) > 1e-3f && frames < 100) {
        v = Mathf::RotateTowardsBy(v, target, 30.f);  // 30 degrees per frame
        ++frames;
    }
    EXPECT_EQ(frames, 5);  // 30+30+30+30+15
    // Wider than the default because the rounding of five successive turns adds up.
    ExpectNear(v, target, 1e-4f);
}

}  // namespace
}  // namespace pk

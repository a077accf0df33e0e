/*
 * Checks the easing functions, both called directly and chosen through the Ease enum. One test
 * runs the whole list of curves at 0 and 1, others pin down single values and the joins of the
 * bounce, and the last covers lookup by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/math/Easing.hpp"

namespace pk {
namespace {

using Easing::Ease;

// Kept by hand: an Ease value missing here is not covered by the endpoint test.
const Ease kAll[] = {Ease::Linear,  Ease::SineIn,   Ease::SineOut,  Ease::SineInOut,  Ease::QuadIn,
                     Ease::QuadOut, Ease::CubicIn,  Ease::CubicOut, Ease::CubicInOut, Ease::CircIn,
                     Ease::CircOut, Ease::BounceIn, Ease::BounceOut};

TEST(Easing, EveryCurveRunsFromZeroToOne) {
    for (Ease e : kAll) {
        EXPECT_NEAR(Easing::Evaluate(e, 0.f), 0.f, 1e-6f) << static_cast<int>(e);
        EXPECT_NEAR(Easing::Evaluate(e, 1.f), 1.f, 1e-6f) << static_cast<int>(e);
    }
}

TEST(Easing, KnownValues) {
    EXPECT_FLOAT_EQ(Easing::CubicIn(0.5f), 0.125f);
    EXPECT_FLOAT_EQ(Easing::CubicOut(0.5f), 0.875f);
    EXPECT_FLOAT_EQ(Easing::CubicInOut(0.25f), 0.0625f);
    EXPECT_FLOAT_EQ(Easing::CubicInOut(0.5f), 0.5f);
    // The second half mirrors the first: 1 - 4 * 0.25^3 = 0.9375.
    EXPECT_FLOAT_EQ(Easing::CubicInOut(0.75f), 0.9375f);
    EXPECT_NEAR(Easing::SineOut(0.5f), 0.70710678f, 1e-6f);
    // 1 - sqrt(1 - 0.36) = 0.2.
    EXPECT_NEAR(Easing::CircIn(0.6f), 0.2f, 1e-6f);
    // Bounce ease-out at the middle of each arc: 7.5625 u^2 (+ offset).
    EXPECT_NEAR(Easing::BounceOut(0.2f), 7.5625f * 0.04f, 1e-6f);
    EXPECT_NEAR(Easing::BounceOut(1.5f / 2.75f), 0.75f, 1e-6f);
    EXPECT_NEAR(Easing::BounceOut(2.25f / 2.75f), 0.9375f, 1e-6f);
    EXPECT_NEAR(Easing::BounceOut(2.625f / 2.75f), 0.984375f, 1e-6f);
    EXPECT_NEAR(Easing::BounceIn(0.3f), 1.f - Easing::BounceOut(0.7f), 1e-7f);
}

TEST(Easing, BounceIsContinuousAcrossItsArcs) {
    // The steepest slope at a join is about 5.5, so a step of 1e-5 moves the value by far less
    // than the 1e-3 allowed.
    for (float edge : {1.f / 2.75f, 2.f / 2.75f, 2.5f / 2.75f}) {
        float below = Easing::BounceOut(edge - 1e-5f);
        float above = Easing::BounceOut(edge + 1e-5f);
        EXPECT_NEAR(below, above, 1e-3f) << edge;
        EXPECT_NEAR(above, 1.f, 1e-3f) << "each arc lands on 1 at " << edge;
    }
}

TEST(Easing, NamesRoundTrip) {
    Ease e = Ease::Linear;
    ASSERT_TRUE(Easing::FromName("BounceIn", e));
    EXPECT_EQ(e, Ease::BounceIn);
    ASSERT_TRUE(Easing::FromName("CubicInOut", e));
    EXPECT_EQ(e, Ease::CubicInOut);
    EXPECT_FALSE(Easing::FromName("Elastic", e));
    // A failed lookup must leave the output untouched.
    EXPECT_EQ(e, Ease::CubicInOut);
    EXPECT_EQ(Easing::Get(Ease::CircIn), &Easing::CircIn);
}

}  // namespace
}  // namespace pk

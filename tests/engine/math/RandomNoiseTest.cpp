/*
 * Checks the shared Random stream, the standalone Rng generator and Perlin noise through
 * properties that must hold for every draw: bounds, evenness, repeatability and smoothness. The
 * statistical tests build their own Rng from a fixed seed, so their counts repeat from run to run.
 * Only the first test touches the static Random state, and it seeds that state before drawing.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/math/Noise.hpp"
#include "engine/math/Random.hpp"

namespace pk {
namespace {

TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence) {
    auto draw = [](std::uint32_t seed) {
        Random::InitState(seed);
        std::vector<float> v;
        for (int i = 0; i < 50; ++i) v.push_back(Random::value());
        v.push_back(static_cast<float>(Random::Range(0, 1000)));
        return v;
    };
    // Each draw() reseeds the shared stream, so neither call depends on the other or on which runs
    // first.
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
    // A saved state resumes the stream.
    Random::InitState(7);
    // One draw moves the stream off its seed, so the saved state is a mid-stream one.
    Random::value();
    Rng::State s = Random::state();
    float next = Random::value();
    Random::SetState(s);
    EXPECT_EQ(Random::value(), next);
}

TEST(Random, UnitFloatCoversBothEnds) {
    // The low 8 bits do not affect the ends: 0xFF still gives 0 and 0xFFFFFF00 already gives
    // exactly 1.
    EXPECT_EQ(Rng::ToUnitFloat(0u), 0.f);
    EXPECT_EQ(Rng::ToUnitFloat(0xFFu), 0.f);
    EXPECT_EQ(Rng::ToUnitFloat(0xFFFFFFFFu), 1.f);
    EXPECT_EQ(Rng::ToUnitFloat(0xFFFFFF00u), 1.f);
    EXPECT_LT(Rng::ToUnitFloat(0xFFFFFE00u), 1.f);
    Rng r(1);
    for (int i = 0; i < 100000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
    }
}

TEST(Random, IntegerRangesExcludeTheUpperBoundAndAreUniform) {
    Rng r(3);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i) {
        int v = r.Range(-2, 4);
        // These bounds must be asserted before v + 2 is used as an index into the six counters.
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 4);
        ++counts[v + 2];
    }
    for (int c : counts) EXPECT_NEAR(c, 10000, 600);
    EXPECT_EQ(r.Range(5, 5), 5);
    // Reversed integer bounds return the first one, whereas reversed float bounds still span the
    // range between them.
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(7, 8), 7);
    for (int i = 0; i < 1000; ++i) {
        // This span is 2^32 - 1, too wide for an int subtraction.
        int v = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(Random, FloatRangesAndTheUnitCircle) {
    Rng r(9);
    for (int i = 0; i < 10000; ++i) {
        float v = r.Range(-3.f, 2.f);
        ASSERT_GE(v, -3.f);
        ASSERT_LE(v, 2.f);
        float w = r.Range(2.f, -3.f);
        ASSERT_GE(w, -3.f);
        ASSERT_LE(w, 2.f);
    }
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
    std::array<int, 4> quadrants{};
    float maxLen = 0.f;
    for (int i = 0; i < 4000; ++i) {
        Vec2 p = r.insideUnitCircle();
        ASSERT_LE(p.SqrLength(), 1.f);
        maxLen = std::max(maxLen, p.Length());
        // The two signs form an index from 0 to 3, with about 1000 of the 4000 points expected in
        // each quadrant.
        ++quadrants[(p.x >= 0 ? 1 : 0) + (p.y >= 0 ? 2 : 0)];
        EXPECT_NEAR(r.onUnitCircle().Length(), 1.f, 1e-5f);
    }
    for (int q : quadrants) EXPECT_NEAR(q, 1000, 150);
    EXPECT_GT(maxLen, 0.98f);
}

TEST(Noise, StaysInTheUnitRangeAndVariesSmoothly) {
    float lo = 1.f, hi = 0.f;
    for (int i = -200; i <= 200; ++i)
        for (int j = -200; j <= 200; ++j) {
            float x = i * 0.137f, y = j * 0.291f;
            float n = Noise::Perlin(x, y);
            ASSERT_GE(n, 0.f) << x << "," << y;
            ASSERT_LE(n, 1.f) << x << "," << y;
            lo = std::min(lo, n);
            hi = std::max(hi, n);
            ASSERT_NEAR(n, Noise::Perlin(x + 0.001f, y), 0.01f);
        }
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
    // Whole-number coordinates are lattice points, where the noise sits at its midpoint.
    EXPECT_FLOAT_EQ(Noise::Perlin(3.f, 5.f), 0.5f);
    EXPECT_NEAR(Noise::Perlin(0.3f, 0.7f), Noise::Perlin(256.3f, -255.3f), 1e-4f);  // period 256
}

TEST(Noise, HugeAndNonFiniteInputsStayInRange) {
    for (float v : {1e9f, -1e9f, 3e38f, -3e38f, INFINITY, NAN}) {
        float n = Noise::Perlin(v, 0.5f);
        // Comparisons with NaN are false, so these bounds also reject a NaN result.
        EXPECT_GE(n, 0.f);
        EXPECT_LE(n, 1.f);
        n = Noise::Perlin(0.25f, v);
        EXPECT_GE(n, 0.f);
        EXPECT_LE(n, 1.f);
    }
}

}  // namespace
}  // namespace pk

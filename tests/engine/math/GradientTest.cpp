#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Printers.hpp"
#include "engine/math/Gradient.hpp"

namespace pk {
namespace {

const Color A{1, 0, 0, 1};
const Color B{0, 1, 0, 1};
const Color C{0, 0, 1, 1};

TEST(Gradient, FixedBandsTakeTheFirstKeyWhoseTimeIsGreater) {
    Gradient g = Gradient::Bands({{A, 0.3f}, {B, 0.7f}, {C, 1.f}});
    struct Case {
        float t;
        Color expected;
    };
    const Case cases[] = {
        {-1.f, A},    {0.f, A},  {0.2999f, A}, {0.3f, B}, {0.5f, B},
        {0.6999f, B}, {0.7f, C}, {0.99f, C},   {1.f, C},  {5.f, C},
    };
    for (const Case& c : cases) EXPECT_EQ(g.Evaluate(c.t), c.expected) << "t=" << c.t;
}

TEST(Gradient, KeyTimesOutsideTheUnitRangeAreClamped) {
    // A root of zero length computes key times of minus infinity (or NaN): their bands vanish.
    const float ninf = -std::numeric_limits<float>::infinity();
    Gradient g = Gradient::Bands({{A, ninf}, {B, std::nanf("")}, {C, 1.f}});
    EXPECT_EQ(g.colorKeys[0].time, 0.f);
    EXPECT_EQ(g.colorKeys[1].time, 0.f);
    EXPECT_EQ(g.Evaluate(0.f), C);
    EXPECT_EQ(g.Evaluate(0.5f), C);
    // A key beyond 1 becomes the tip.
    Gradient h = Gradient::Bands({{A, 0.5f}, {B, 3.f}});
    EXPECT_EQ(h.colorKeys[1].time, 1.f);
    EXPECT_EQ(h.Evaluate(0.75f), B);
    EXPECT_EQ(h.Evaluate(1.f), B);
}

TEST(Gradient, FullHealthGaugeHasNoDeadBand) {
    // (live, healthFactorMax), (dead, healthFactor), (tip, 1) with both factors equal.
    Gradient g = Gradient::Bands({{A, 0.8f}, {B, 0.8f}, {C, 1.f}});
    for (float t = 0.f; t <= 1.f; t += 0.001f) EXPECT_NE(g.Evaluate(t), B) << "t=" << t;
    EXPECT_EQ(g.Evaluate(0.79f), A);
    EXPECT_EQ(g.Evaluate(0.8f), C);
}

TEST(Gradient, BandsFollowTheListOrderAndAlphaComesFromAlphaKeys) {
    Gradient g;
    g.SetKeys({{C, 1.f}, {A, 0.5f}, {B, 0.5f}}, {{0.75f, 1.f}, {0.25f, 0.4f}});
    ASSERT_EQ(g.colorKeys.size(), 3u);
    EXPECT_EQ(g.colorKeys[0].color, C);  // kept as given
    // The first key, in list order, whose time is greater: C (at 1) answers everywhere.
    EXPECT_EQ(g.Evaluate(0.2f), C.WithAlpha(0.75f));
    EXPECT_EQ(g.Evaluate(0.5f), C.WithAlpha(0.75f));
    // Past every key (t = 1 is not below 1) the last key of the list answers.
    EXPECT_EQ(g.Evaluate(1.f), B.WithAlpha(0.25f));

    // Keys out of time order, as an over-filled health gauge gives them: (live, 0.8), (dead,
    // 0.6), (tip, 1). The dead band is never reached; live runs to 0.8, then the tip.
    Gradient gauge = Gradient::Bands({{A, 0.8f}, {B, 0.6f}, {C, 1.f}});
    struct Case {
        float t;
        Color expected;
    };
    const Case cases[] = {{0.f, A}, {0.59f, A}, {0.6f, A}, {0.79f, A}, {0.8f, C}, {1.f, C}};
    for (const Case& c : cases) EXPECT_EQ(gauge.Evaluate(c.t), c.expected) << "t=" << c.t;

    // Alpha keys follow the same rule, independently of the colours.
    Gradient h;
    h.SetKeys({{A, 1.f}}, {{0.25f, 0.4f}, {0.75f, 1.f}});
    EXPECT_EQ(h.Evaluate(0.2f), A.WithAlpha(0.25f));
    EXPECT_EQ(h.Evaluate(0.45f), A.WithAlpha(0.75f));
    // Empty: white and opaque.
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
}

TEST(Gradient, BlendModeInterpolates) {
    Gradient g;
    g.mode = GradientMode::Blend;
    g.SetKeys({{Color(0, 0, 0), 0.f}, {Color(1, 1, 1), 0.5f}}, {{1.f, 0.f}, {0.f, 1.f}});
    Color c = g.Evaluate(0.25f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.75f);
    EXPECT_EQ(g.Evaluate(0.9f).r, 1.f);
    // Blending takes the neighbouring times, whatever the list order.
    Gradient r;
    r.mode = GradientMode::Blend;
    r.SetKeys({{Color(1, 1, 1), 0.5f}, {Color(0, 0, 0), 0.f}}, {});
    EXPECT_FLOAT_EQ(r.Evaluate(0.25f).r, 0.5f);
    EXPECT_EQ(r.Evaluate(0.f).r, 0.f);
}

}  // namespace
}  // namespace pk

#include "game/core/QuorMath.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Screen.hpp"

namespace pk {
namespace {

struct RoundCase {
    float in;
    float out;
};

// nearest(value x 100) / 100 in single precision: a tie is a scaled float that is exactly a half.
TEST(QuorMath, RoundToPixelSendsHalvesToTheEvenHundredth) {
    const RoundCase cases[] = {
        // Written as halves but scaled to just below one (405.49997): not ties, they round down.
        {4.04f + 0.015f, 4.05f}, {4.055f, 4.05f},     {0.125f, 0.12f}, {0.375f, 0.38f},
        {-0.125f, -0.12f},       {-0.375f, -0.38f},   {0.385f, 0.38f}, {0.395f, 0.40f},
        {0.005f, 0.f},           {0.015f, 0.02f},     {1.005f, 1.f},   {2.675f, 2.68f},
        {0.126f, 0.13f},         {0.124f, 0.12f},     {0.f, 0.f},      {12.34f, 12.34f},
        {-3.999f, -4.f},         {100.125f, 100.12f},
    };
    for (auto c : cases) EXPECT_EQ(QuorMath::RoundToPixel(c.in), c.out) << c.in;
}

TEST(QuorMath, NearestIsBankers) {
    const RoundCase cases[] = {{0.5f, 0.f},   {1.5f, 2.f},   {2.5f, 2.f},  {-0.5f, -0.f},
                               {-1.5f, -2.f}, {-2.5f, -2.f}, {2.51f, 3.f}, {7.f, 7.f}};
    for (auto c : cases) EXPECT_EQ(QuorMath::Nearest(c.in), c.out) << c.in;
    EXPECT_EQ(QuorMath::RoundVector(Vec2{2.5f, 3.5f}), (Vec2{2.f, 4.f}));
}

TEST(QuorMath, FloorAndEvenPixel) {
    EXPECT_EQ(QuorMath::FloorToPixel(0.129f), 0.12f);
    EXPECT_EQ(QuorMath::FloorToPixel(0.29f), 0.29f);  // 0.28999... scales to 29 exactly
    EXPECT_EQ(QuorMath::FloorToPixel(-0.121f), -0.13f);
    EXPECT_EQ(QuorMath::FloorToPixel(-0.12f), -0.12f);
    EXPECT_EQ(QuorMath::FloorToPixel(1e-30f), 0.f);
    EXPECT_EQ(QuorMath::FloorToPixel(-1e-40f), -0.01f);  // a denormal, still below zero
    // Multiples of two pixels; 0.01 and 0.03 are halves of 0.02 steps.
    EXPECT_EQ(QuorMath::RoundToEvenPixel(0.01f), 0.f);
    EXPECT_EQ(QuorMath::RoundToEvenPixel(0.03f), 0.04f);
    EXPECT_EQ(QuorMath::RoundToEvenPixel(0.05f), 0.04f);
    EXPECT_EQ(QuorMath::RoundToEvenPixel(0.031f), 0.04f);
}

TEST(QuorMath, VectorsAndScreen) {
    Vec3 v = QuorMath::RoundVectorToPixel({0.125f, 0.375f, -0.125f});
    EXPECT_EQ(v, (Vec3{0.12f, 0.38f, -0.12f}));
    Screen::SetSize(540, 960);
    EXPECT_EQ(QuorMath::AbsoluteToScreen({0.5f, 0.25f}), (Vec2{270.f, 240.f}));
    EXPECT_TRUE(std::isnan(QuorMath::RoundToPixel(NAN)));
    EXPECT_EQ(QuorMath::RoundToPixel(3e7f), 3e7f);
    EXPECT_EQ(QuorMath::RoundToPixel(3e38f), 3e38f);  // too large to scale: kept
    EXPECT_EQ(QuorMath::RoundToPixel(-INFINITY), -INFINITY);
}

}  // namespace
}  // namespace pk

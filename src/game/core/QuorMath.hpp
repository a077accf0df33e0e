#pragma once

#include "engine/math/Vec.hpp"

namespace pk {

// Pixel rounding at 100 pixels per unit. nearest(x) sends halves to the even neighbour.
//
// Halves are judged on the decimal the float stands for, not on its binary value: 0.125 is exact
// in binary and is a true tie (0.12), while 0.385 is stored as 0.38499999... yet is written and
// meant as a half, so it rounds as one (0.38, the even hundredth). Values within a few float
// steps of a half hundredth count as the half.
class QuorMath {
  public:
    static constexpr float PixelsPerUnit = 100.f;

    static float Nearest(float x);  // whole number, halves to even
    static float RoundToPixel(float value);
    static float FloorToPixel(float value);
    static float RoundToEvenPixel(float value);  // a multiple of two pixels
    static Vec3 RoundVectorToPixel(Vec3 v);
    static Vec3 RoundVectorToPixelEven(Vec3 v);
    static Vec3 RoundVector(Vec3 v);
    static Vec2 RoundVector(Vec2 v);
    // A point in fractions of the screen to screen pixels.
    static Vec2 AbsoluteToScreen(Vec2 v);
};

}  // namespace pk

#pragma once

#include "engine/math/Vec.hpp"

namespace pk {

// Pixel rounding at 100 pixels per unit: nearest(value x 100) / 100, all in single precision,
// nearest(x) sending halves to the even neighbour. A tie is judged on the scaled float, so
// 0.125 (12.5 exactly) gives 0.12, and 4.04f + 0.015f (405.49997 scaled) gives 4.05.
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
    // A point in fractions of the picture (0 to 1 from its bottom left; bars beside it excluded)
    // to screen pixels.
    static Vec2 AbsoluteToScreen(Vec2 v);
};

}  // namespace pk

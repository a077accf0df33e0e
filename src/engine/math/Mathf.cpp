#include "engine/math/Mathf.hpp"

#include <algorithm>
#include <climits>

// The steering turn is defined per second of game time, so it reads the frame clock. Only the
// clock's inline accessors are used, so math does not link against the scene library.

namespace pk::Mathf {

namespace {

// Whole floats beyond +-2^31 do not fit an int; saturate instead of overflowing.
int SaturateToInt(float whole) {
    if (std::isnan(whole)) return 0;
    if (whole >= 2147483648.f) return INT_MAX;
    if (whole < -2147483648.f) return INT_MIN;
    return static_cast<int>(whole);
}

}  // namespace

float Round(float v) {
    if (!std::isfinite(v)) return v;
    float f = std::floor(v);
    float frac = v - f;  // exact: v and f are close and f is whole
    if (frac < 0.5f) return f;
    if (frac > 0.5f) return f + 1.f;
    // A tie: the even neighbour.
    return std::fmod(f, 2.f) == 0.f ? f : f + 1.f;
}

int RoundToInt(float v) {
    return SaturateToInt(Round(v));
}
int FloorToInt(float v) {
    return SaturateToInt(std::floor(v));
}
int CeilToInt(float v) {
    return SaturateToInt(std::ceil(v));
}

float Repeat(float t, float length) {
    if (!(length > 0.f)) return 0.f;
    float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length for tiny negative t; keep the half-open range.
    return r >= length ? 0.f : Clamp(r, 0.f, length);
}

float PingPong(float t, float length) {
    if (!(length > 0.f)) return 0.f;
    float r = Repeat(t, length * 2.f);
    return length - Abs(r - length);
}

bool Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.f);
}

Vec2 Rotate(Vec2 v, float degrees) {
    float r = degrees * Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float SignedAngle(Vec2 from, Vec2 to) {
    if (from.SqrLength() == 0.f || to.SqrLength() == 0.f) return 0.f;
    float cross = from.x * to.y - from.y * to.x;
    float dot = Vec2::Dot(from, to);
    float a = std::atan2(cross, dot) * Rad2Deg;
    // Opposite vectors give +-180 depending on the sign of a zero cross product; always +180, so
    // a root turned right round turns the same way whichever way it faces.
    return (a <= -180.f || a >= 180.f) ? 180.f : a;
}

float Angle(Vec2 from, Vec2 to) {
    return Abs(SignedAngle(from, to));
}

Vec2 RotateTowardsBy(Vec2 from, Vec2 to, float maxStepDegrees) {
    float toLength = to.Length();
    if (from.SqrLength() == 0.f) return to;
    Vec2 dir = from.Normalized();
    if (dir.SqrLength() == 0.f)
        dir = from / from.Length();  // tiny but non-zero: keep its direction
    if (toLength == 0.f) return {};
    float angle = SignedAngle(dir, to);
    float limit = std::max(maxStepDegrees, 0.f);
    float turn = Abs(angle) <= limit ? angle : Sign(angle) * limit;
    return Rotate(dir, turn) * toLength;
}

}  // namespace pk::Mathf

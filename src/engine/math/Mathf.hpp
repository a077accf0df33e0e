#pragma once

#include <cmath>
#include <limits>

#include "engine/math/Color.hpp"
#include "engine/math/Vec.hpp"

namespace pk::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
inline constexpr float Epsilon = std::numeric_limits<float>::epsilon();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// The game's clamp: lo when v < lo, else hi when v > hi, else v. With an empty range (lo > hi)
// this gives lo below lo and hi otherwise; the camera's bounds rely on exactly that.
constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.f, 1.f);
}

constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
// Where v lies between a and b, in [0, 1]; 0 when a and b coincide.
constexpr float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.f;
}

// Nearest whole number, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2). Does not
// depend on the floating-point rounding mode.
float Round(float v);
// The same as an int. Values beyond the int range saturate and NaN gives 0, so a corrupt value
// can never be undefined behaviour.
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);
inline float Floor(float v) {
    return std::floor(v);
}
inline float Ceil(float v) {
    return std::ceil(v);
}

// 1 for zero and positive values, -1 for negative ones (the engine convention the game expects).
constexpr float Sign(float v) {
    return v >= 0.f ? 1.f : -1.f;
}
constexpr float Abs(float v) {
    return v < 0.f ? -v : v;
}
constexpr float Min(float a, float b) {
    return a < b ? a : b;
}
constexpr float Max(float a, float b) {
    return a > b ? a : b;
}

// current moved toward target by at most maxDelta, never overshooting.
constexpr float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
// t wrapped into [0, length).
float Repeat(float t, float length);
// t bounced back and forth in [0, length].
float PingPong(float t, float length);
// Equal within a relative tolerance (or a few epsilons near zero).
bool Approximately(float a, float b);

// v turned counterclockwise by `degrees`.
Vec2 Rotate(Vec2 v, float degrees);
// Angle in degrees from `from` to `to`, counterclockwise positive, in (-180, 180]. 0 if either is
// zero.
float SignedAngle(Vec2 from, Vec2 to);
// Unsigned angle in degrees, in [0, 180].
float Angle(Vec2 from, Vec2 to);

// The direction of `from` turned toward the direction of `to` by at most maxStepDegrees, with the
// length of `to` (a steering turn: the caller gives the limit per second x the frame time). A
// `from` without a direction takes `to` whole; a negative limit turns nothing.
Vec2 RotateTowardsBy(Vec2 from, Vec2 to, float maxStepDegrees);

inline Vec2 LerpVecUnclamped(Vec2 a, Vec2 b, float t) {
    return {LerpUnclamped(a.x, b.x, t), LerpUnclamped(a.y, b.y, t)};
}
inline Vec2 LerpVec(Vec2 a, Vec2 b, float t) {
    return LerpVecUnclamped(a, b, Clamp01(t));
}
inline Vec3 LerpVec3(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    return {LerpUnclamped(a.x, b.x, t), LerpUnclamped(a.y, b.y, t), LerpUnclamped(a.z, b.z, t)};
}
inline Vec3 LerpVec3Unclamped(Vec3 a, Vec3 b, float t) {
    return {LerpUnclamped(a.x, b.x, t), LerpUnclamped(a.y, b.y, t), LerpUnclamped(a.z, b.z, t)};
}
inline Color LerpColorUnclamped(Color a, Color b, float t) {
    return {LerpUnclamped(a.r, b.r, t), LerpUnclamped(a.g, b.g, t), LerpUnclamped(a.b, b.b, t),
            LerpUnclamped(a.a, b.a, t)};
}
inline Color LerpColor(Color a, Color b, float t) {
    return LerpColorUnclamped(a, b, Clamp01(t));
}

}  // namespace pk::Mathf

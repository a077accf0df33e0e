/*
 * Computes easing curves as plain functions of progress and finds them by enum value or by
 * authored name. Both lookups scan the same table, so an easing without a row there cannot be
 * reached through them: Get falls back to Linear and FromName reports failure. Progress is not
 * clamped on the way in, so QuadIn at 2 gives 4.
 */
#include "engine/math/Easing.hpp"

#include <cmath>

#include "engine/math/Mathf.hpp"

namespace pk::Easing {

float Linear(float t) {
    return t;
}
float SineIn(float t) {
    return 1.f - std::cos(t * Mathf::PI * 0.5f);
}
float SineOut(float t) {
    return std::sin(t * Mathf::PI * 0.5f);
}
float SineInOut(float t) {
    return -(std::cos(Mathf::PI * t) - 1.f) * 0.5f;
}
float QuadIn(float t) {
    return t * t;
}
float QuadOut(float t) {
    return 1.f - (1.f - t) * (1.f - t);
}
float CubicIn(float t) {
    return t * t * t;
}
float CubicOut(float t) {
    float u = 1.f - t;
    return 1.f - u * u * u;
}
float CubicInOut(float t) {
    // The halves meet at t = 0.5: 4 * 0.125 is 0.5, and the second half starts with u = 1, also
    // giving 0.5.
    if (t < 0.5f) return 4.f * t * t * t;
    float u = -2.f * t + 2.f;
    return 1.f - u * u * u * 0.5f;
}
float CircIn(float t) {
    // Outside [0, 1] the square root would be of a negative; the curve stays at its end values.
    return 1.f - std::sqrt(std::fmax(0.f, 1.f - t * t));
}
float CircOut(float t) {
    float u = t - 1.f;
    return std::sqrt(std::fmax(0.f, 1.f - u * u));
}
// Four parabolas of equal steepness. Each shift of u centres one on its own stretch and the added
// constant is its lowest point. Neighbours meet at 1: at u = 1 / d the first gives n / (d * d) = 1
// and the second 0.25 + 0.75.
float BounceOut(float u) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (u < 1.f / d) return n * u * u;
    if (u < 2.f / d) {
        u -= 1.5f / d;
        return n * u * u + 0.75f;
    }
    if (u < 2.5f / d) {
        u -= 2.25f / d;
        return n * u * u + 0.9375f;
    }
    u -= 2.625f / d;
    return n * u * u + 0.984375f;
}
float BounceIn(float t) {
    return 1.f - BounceOut(1.f - t);
}

namespace {
struct Entry {
    Ease ease;
    std::string_view name;
    Function fn;
};
// Rows are matched by their ease field, so their order is free.
constexpr Entry kTable[] = {
    {Ease::Linear, "Linear", Linear},
    {Ease::SineIn, "SineIn", SineIn},
    {Ease::SineOut, "SineOut", SineOut},
    {Ease::SineInOut, "SineInOut", SineInOut},
    {Ease::QuadIn, "QuadIn", QuadIn},
    {Ease::QuadOut, "QuadOut", QuadOut},
    {Ease::CubicIn, "CubicIn", CubicIn},
    {Ease::CubicOut, "CubicOut", CubicOut},
    {Ease::CubicInOut, "CubicInOut", CubicInOut},
    {Ease::CircIn, "CircIn", CircIn},
    {Ease::CircOut, "CircOut", CircOut},
    {Ease::BounceIn, "BounceIn", BounceIn},
    {Ease::BounceOut, "BounceOut", BounceOut},
};
}  // namespace

Function Get(Ease e) {
    for (const auto& en : kTable)
        if (en.ease == e) return en.fn;
    return Linear;
}

float Evaluate(Ease e, float t) {
    return Get(e)(t);
}

// The match is exact, including case, and out keeps its value when no name matches.
bool FromName(std::string_view name, Ease& out) {
    for (const auto& en : kTable)
        if (en.name == name) {
            out = en.ease;
            return true;
        }
    return false;
}

}  // namespace pk::Easing

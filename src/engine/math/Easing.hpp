#pragma once

#include <string_view>

namespace pk::Easing {

// Easing of a progress t in [0, 1]; each maps 0 to 0 and 1 to 1.
float Linear(float t);
float SineIn(float t);
float SineOut(float t);
float SineInOut(float t);
float QuadIn(float t);
float QuadOut(float t);
float CubicIn(float t);
float CubicOut(float t);
float CubicInOut(float t);
float CircIn(float t);
float CircOut(float t);
// The standard bounce with the constants 7.5625 and 2.75.
float BounceOut(float t);
float BounceIn(float t);

enum class Ease {
    Linear,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    CircIn,
    CircOut,
    BounceIn,
    BounceOut,
};

using Function = float (*)(float);

float Evaluate(Ease e, float t);
Function Get(Ease e);
// By the authored name ("CubicOut", "BounceIn", ...); false for an unknown name.
bool FromName(std::string_view name, Ease& out);

}  // namespace pk::Easing

#include "game/core/QuorMath.hpp"

#include "engine/render/Screen.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace pk {

namespace {

enum class Mode { Nearest, Floor };

// Beyond this every float is far coarser than a pixel; rounding would only return the value.
constexpr float kLargest = 1e6f;

// nearest or floor of (the decimal that `value` stands for) x scale, on the exact decimal digits
// of the float's shortest round-trip form.
double DecimalScaled(float value, int scale, Mode mode) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    __int128 digits = 0;
    __int128 pow10 = 1;
    bool fraction = false;
    for (char* p = buf; p < res.ptr; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        digits = digits * 10 + (*p - '0');
        if (fraction) pow10 *= 10;
    }
    __int128 a = digits * scale;
    __int128 q = a / pow10;
    __int128 r = a % pow10;
    bool negative = std::signbit(value);
    if (mode == Mode::Nearest) {
        if (2 * r > pow10 || (2 * r == pow10 && (q % 2) == 1)) ++q;
    } else if (negative && r != 0) {
        ++q;  // floor of a negative value goes away from zero
    }
    double out = static_cast<double>(q);
    return negative ? -out : out;
}

double Scaled(float value, int scale, Mode mode) {
    double d = static_cast<double>(value) * scale;
    double ulp = (std::nextafter(std::fabs(value), INFINITY) - std::fabs(value)) * 4.0 * scale;
    double frac = d - std::floor(d);
    bool nearEdge =
        mode == Mode::Nearest ? std::fabs(frac - 0.5) <= ulp : (frac <= ulp || 1.0 - frac <= ulp);
    // Tiny values are far from every tie, and their decimal form is too long to scale exactly.
    if (!nearEdge || std::fabs(value) < 1e-6f)
        return mode == Mode::Nearest ? std::nearbyint(d) : std::floor(d);
    return DecimalScaled(value, scale, mode);
}

float Round(float value, int scale, Mode mode) {
    if (!std::isfinite(value) || std::fabs(value) >= kLargest) return value;
    return static_cast<float>(Scaled(value, scale, mode) / scale);
}

}  // namespace

float QuorMath::Nearest(float x) {
    return Round(x, 1, Mode::Nearest);
}

float QuorMath::RoundToPixel(float value) {
    return Round(value, 100, Mode::Nearest);
}

float QuorMath::FloorToPixel(float value) {
    return Round(value, 100, Mode::Floor);
}

float QuorMath::RoundToEvenPixel(float value) {
    return Round(value, 50, Mode::Nearest);
}

Vec3 QuorMath::RoundVectorToPixel(Vec3 v) {
    return {RoundToPixel(v.x), RoundToPixel(v.y), RoundToPixel(v.z)};
}

Vec3 QuorMath::RoundVectorToPixelEven(Vec3 v) {
    return {RoundToEvenPixel(v.x), RoundToEvenPixel(v.y), RoundToEvenPixel(v.z)};
}

Vec3 QuorMath::RoundVector(Vec3 v) {
    return {Nearest(v.x), Nearest(v.y), Nearest(v.z)};
}

Vec2 QuorMath::RoundVector(Vec2 v) {
    return {Nearest(v.x), Nearest(v.y)};
}

Vec2 QuorMath::AbsoluteToScreen(Vec2 v) {
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height())};
}

}  // namespace pk

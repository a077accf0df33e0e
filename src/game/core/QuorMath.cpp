#include "game/core/QuorMath.hpp"

#include "engine/render/Screen.hpp"
#include "game/core/CameraManager.hpp"
#include "game/core/GM.hpp"

#include <cmath>

namespace pk {

namespace {

// nearest (or floor) of value x scale, divided by scale, all in single precision; halves go to
// the even neighbour (the floating-point default). A value whose scaled float lands exactly on a
// half is a tie; one just below or above it is not. Infinities, NaN and values too large to scale
// come back as they are.
float Round(float value, float scale, bool floor) {
    const float scaled = value * scale;
    if (!std::isfinite(scaled)) return value;
    return (floor ? std::floor(scaled) : std::nearbyint(scaled)) / scale;
}

}  // namespace

float QuorMath::Nearest(float x) {
    return Round(x, 1.f, false);
}

float QuorMath::RoundToPixel(float value) {
    return Round(value, 100.f, false);
}

float QuorMath::FloorToPixel(float value) {
    return Round(value, 100.f, true);
}

float QuorMath::RoundToEvenPixel(float value) {
    return Round(value, 50.f, false);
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
    // Fractions of the picture the player sees: on a screen with bars, of the picture between them.
    if (CameraManager* cm = GM::Cam()) return cm->PictureToScreen(v);
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height())};
}

}  // namespace pk

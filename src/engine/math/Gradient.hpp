#pragma once

#include <vector>

#include "engine/math/Color.hpp"

namespace pk {

struct GradientColorKey {
    Color color;
    float time = 0.f;
};

struct GradientAlphaKey {
    float alpha = 1.f;
    float time = 0.f;
};

enum class GradientMode {
    // Bands: a point at t takes the first key, in list order, whose time is greater than t; the
    // tip (and anything past every key) takes the last key of the list. Keys are not sorted: with
    // (A, 0.8), (B, 0.6), (C, 1) the band B is never reached and A runs to 0.8.
    Fixed,
    // Linear blending between neighbouring keys.
    Blend,
};

// A colour gradient over [0, 1] with colour and alpha keys. The roots draw their bodies and
// health gauge with fixed bands, so that is the default.
class Gradient {
  public:
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Fixed;

    Gradient() = default;

    // Key times are clamped to [0, 1] (a root of zero length computes infinite times); the keys
    // keep the order they are given in.
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);

    // No colour keys read as white, no alpha keys as opaque.
    Color Evaluate(float t) const;

    // Fixed bands of these colour keys, opaque (alpha 1 at 0 and at 1), as the root bodies use.
    static Gradient Bands(std::vector<GradientColorKey> colors);
};

}  // namespace pk

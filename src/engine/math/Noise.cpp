#include "engine/math/Noise.hpp"

#include <cmath>

#include <stb_perlin.h>

namespace pk::Noise {

float Perlin(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    // The lattice repeats every 256 units, so folding the coordinates in changes nothing and keeps
    // the noise's integer lattice lookups in range for any input.
    x -= std::floor(x / 256.f) * 256.f;
    y -= std::floor(y / 256.f) * 256.f;
    float n = stb_perlin_noise3(x, y, 0.f, 0, 0, 0);  // about [-1, 1]
    float v = (n + 1.f) * 0.5f;
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

}  // namespace pk::Noise

#pragma once

namespace pk::Noise {

// Smooth two-dimensional gradient noise in [0, 1]; 0.5 on whole-number points. Repeats every 256
// units on each axis.
float Perlin(float x, float y);

}  // namespace pk::Noise

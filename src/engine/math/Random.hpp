#pragma once

#include <cstdint>

#include "engine/math/Vec.hpp"

namespace pk {

// A small seedable generator (PCG32: 64-bit state, 32-bit output). Deterministic for a seed on
// every platform, so a seeded run replays exactly.
class Rng {
  public:
    explicit Rng(std::uint32_t seed = 0) { Seed(seed); }
    void Seed(std::uint32_t seed);

    std::uint32_t NextUInt();
    // Uniform in [0, 1], both ends possible.
    float value() { return ToUnitFloat(NextUInt()); }
    // The top 24 bits over 2^24 - 1 steps: every result is exact in a float, 0 and 1 included.
    static constexpr float ToUnitFloat(std::uint32_t bits) {
        return static_cast<float>(bits >> 8) / static_cast<float>((1u << 24) - 1u);
    }
    // Uniform whole number in [lo, hiExclusive); lo when the range is empty.
    int Range(int lo, int hiExclusive);
    // Uniform in [lo, hi] (either order).
    float Range(float lo, float hi);
    // Uniform point in the closed unit disc.
    Vec2 insideUnitCircle();
    // Uniform unit vector.
    Vec2 onUnitCircle();

    struct State {
        std::uint64_t state = 0;
        std::uint64_t inc = 0;
        bool operator==(const State&) const = default;
    };
    State state() const { return {state_, inc_}; }
    void SetState(State s);

  private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 1;
};

// The game's one random source. Starts from seed 0 until someone calls InitState (the game seeds
// it at start-up; tests seed it for reproducible runs).
class Random {
  public:
    static void InitState(std::uint32_t seed) { rng().Seed(seed); }
    static float value() { return rng().value(); }
    static int Range(int lo, int hiExclusive) { return rng().Range(lo, hiExclusive); }
    static float Range(float lo, float hi) { return rng().Range(lo, hi); }
    static Vec2 insideUnitCircle() { return rng().insideUnitCircle(); }
    static Vec2 onUnitCircle() { return rng().onUnitCircle(); }
    // -1 or +1 with equal chance.
    static float Sign() { return rng().Range(0, 2) == 0 ? -1.f : 1.f; }

    static Rng::State state() { return rng().state(); }
    static void SetState(Rng::State s) { rng().SetState(s); }

    static Rng& rng();
};

}  // namespace pk

#include "engine/math/Random.hpp"

#include <cmath>

namespace pk {

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Rng::Seed(std::uint32_t seed) {
    // Spread the 32-bit seed over both words so nearby seeds give unrelated streams.
    std::uint64_t x = seed;
    std::uint64_t initState = SplitMix(x);
    inc_ = (SplitMix(x) << 1u) | 1u;
    state_ = 0;
    NextUInt();
    state_ += initState;
    NextUInt();
}

void Rng::SetState(State s) {
    state_ = s.state;
    inc_ = s.inc | 1u;  // the increment must stay odd
}

std::uint32_t Rng::NextUInt() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ull + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Rng::Range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(hiExclusive) - lo);
    // Rejection keeps every value equally likely whatever the span.
    std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;  // 2^32 mod span
    std::uint32_t r;
    do {
        r = NextUInt();
    } while (r < limit);
    return static_cast<int>(static_cast<std::int64_t>(lo) + r % span);
}

float Rng::Range(float lo, float hi) {
    float v = lo + (hi - lo) * value();
    // Rounding can step a hair outside; keep the result within the bounds.
    float mn = lo < hi ? lo : hi, mx = lo < hi ? hi : lo;
    return v < mn ? mn : (v > mx ? mx : v);
}

Vec2 Rng::insideUnitCircle() {
    for (;;) {
        Vec2 p{value() * 2.f - 1.f, value() * 2.f - 1.f};
        if (p.SqrLength() <= 1.f) return p;
    }
}

Vec2 Rng::onUnitCircle() {
    float a = value() * 6.28318530717958647692f;
    return {std::cos(a), std::sin(a)};
}

Rng& Random::rng() {
    static Rng instance(0);
    return instance;
}

}  // namespace pk

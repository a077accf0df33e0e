#include "engine/math/Gradient.hpp"

#include <cmath>

#include "engine/math/Mathf.hpp"

namespace pk {

namespace {

float ClampTime(float t) {
    // NaN (0/0 from an empty body) goes to the start like -inf does.
    return std::isnan(t) ? 0.f : Mathf::Clamp01(t);
}

template <class Key, class Value, class Get, class Mix>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get, Mix mix) {
    if (mode == GradientMode::Fixed) {
        // In list order: a key listed after one of a greater time may never be reached, which is
        // what a root above full health relies on (its live band outruns the dead one).
        for (const Key& k : keys)
            if (ClampTime(k.time) > t) return get(k);
        return get(keys.back());
    }
    // Blending: the nearest keys at or below and at or above t, wherever they stand in the list
    // (the first of equal times).
    const Key* below = nullptr;
    const Key* above = nullptr;
    float tb = 0.f, ta = 0.f;
    for (const Key& k : keys) {
        const float kt = ClampTime(k.time);
        if (kt <= t && (!below || kt > tb)) {
            below = &k;
            tb = kt;
        }
        if (kt >= t && (!above || kt < ta)) {
            above = &k;
            ta = kt;
        }
    }
    if (!below) return get(*above);
    if (!above) return get(*below);
    if (ta <= tb) return get(*above);
    return mix(get(*below), get(*above), (t - tb) / (ta - tb));
}

}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    for (auto& k : colors) k.time = ClampTime(k.time);
    for (auto& k : alphas) k.time = ClampTime(k.time);
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
}

Color Gradient::Evaluate(float t) const {
    t = ClampTime(t);
    Color c = Color::White();
    if (!colorKeys.empty())
        c = Sample<GradientColorKey, Color>(
            colorKeys, t, mode, [](const GradientColorKey& k) { return k.color; },
            [](Color a, Color b, float f) { return Mathf::LerpColorUnclamped(a, b, f); });
    float alpha = 1.f;
    if (!alphaKeys.empty())
        alpha = Sample<GradientAlphaKey, float>(
            alphaKeys, t, mode, [](const GradientAlphaKey& k) { return k.alpha; },
            [](float a, float b, float f) { return Mathf::LerpUnclamped(a, b, f); });
    c.a = alpha;
    return c;
}

Gradient Gradient::Bands(std::vector<GradientColorKey> colors) {
    Gradient g;
    g.SetKeys(std::move(colors), {{1.f, 0.f}, {1.f, 1.f}});
    return g;
}

}  // namespace pk

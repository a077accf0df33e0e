#include "engine/math/Gradient.hpp"

#include <algorithm>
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
        for (const Key& k : keys)
            if (ClampTime(k.time) > t) return get(k);
        return get(keys.back());
    }
    const Key* prev = nullptr;
    for (const Key& k : keys) {
        float kt = ClampTime(k.time);
        if (kt >= t) {
            if (!prev) return get(k);
            float pt = ClampTime(prev->time);
            float f = kt > pt ? (t - pt) / (kt - pt) : 1.f;
            return mix(get(*prev), get(k), f);
        }
        prev = &k;
    }
    return get(keys.back());
}

}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    for (auto& k : colors) k.time = ClampTime(k.time);
    for (auto& k : alphas) k.time = ClampTime(k.time);
    std::stable_sort(colors.begin(), colors.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphas.begin(), alphas.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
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

/*
 * Builds key lists in time order and samples them as a cubic Hermite spline. Evaluate finds its
 * segment by binary search without checking the order, so the keys must already be sorted. The
 * constructor and the two-key factories sort for themselves and AddKey inserts in place; code that
 * edits the keys directly has to call SortKeys first.
 */
#include "engine/math/Curve.hpp"

#include <algorithm>
#include <cmath>

namespace pk {

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
    SortKeys();
}

void AnimationCurve::SortKeys() {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(Keyframe k) {
    // The new key goes after those of equal time: adding time 1 to keys at 0, 1 and 2 returns
    // index 2.
    auto it = std::upper_bound(keys.begin(), keys.end(), k.time,
                               [](float t, const Keyframe& key) { return t < key.time; });
    it = keys.insert(it, k);
    return static_cast<int>(it - keys.begin());
}

float AnimationCurve::Evaluate(float t) const {
    const std::size_t n = keys.size();
    if (n == 0) return 0.f;
    // NaN would fail both range tests below, so it is answered here.
    if (n == 1 || std::isnan(t)) return keys.front().value;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;

    // The segment [lo, lo + 1] with keys[lo].time <= t < keys[lo + 1].time.
    std::size_t lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        std::size_t mid = (lo + hi) / 2;
        if (keys[mid].time <= t)
            lo = mid;
        else
            hi = mid;
    }
    const Keyframe& k0 = keys[lo];
    const Keyframe& k1 = keys[lo + 1];
    float dt = k1.time - k0.time;
    if (!(dt > 0.f)) return k1.value;
    // Tested before the formula, where infinity times a zero weight would give NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125. Tangents are slopes per unit of time,
    // hence the factor dt below.
    float h00 = 2.f * s3 - 3.f * s2 + 1.f;
    float h10 = s3 - 2.f * s2 + s;
    float h01 = -2.f * s3 + 3.f * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::Constant(float v) {
    AnimationCurve c;
    c.keys.push_back({0.f, v, 0.f, 0.f});
    return c;
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    AnimationCurve c;
    c.keys = {{t0, v, 0.f, 0.f}, {t1, v, 0.f, 0.f}};
    c.SortKeys();
    return c;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    AnimationCurve c;
    c.keys = {{t0, v0, 0.f, slope}, {t1, v1, slope, 0.f}};
    c.SortKeys();
    return c;
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    AnimationCurve c;
    // Flat tangents at both ends: from 0 to 10, a quarter of the way gives 1.5625.
    c.keys = {{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}};
    c.SortKeys();
    return c;
}

}  // namespace pk

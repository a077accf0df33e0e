#pragma once

#include <vector>

namespace pk {

// One key of an authored curve. Tangents are slopes (value per unit of time); an infinite
// tangent makes the segment a step that holds the left key's value.
struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;
};

// An authored curve: cubic Hermite between keys, held at the first and last key's value outside
// the key range. One key gives a constant; no keys give 0. Keys are kept in time order.
class AnimationCurve {
  public:
    std::vector<Keyframe> keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k);

    float Evaluate(float t) const;
    // Inserts in time order and returns the index of the new key.
    int AddKey(Keyframe k);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.f, 0.f}); }
    // Puts the keys back in time order (stable), after editing `keys` directly.
    void SortKeys();
    int length() const { return static_cast<int>(keys.size()); }

    static AnimationCurve Constant(float v);
    static AnimationCurve Constant(float t0, float t1, float v);
    // A straight line from (t0, v0) to (t1, v1), flat outside.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
};

}  // namespace pk

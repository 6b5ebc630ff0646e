#pragma once
// A keyframed float curve from designer data (heights over time, extend and
// reverse curves of ropes). Between keys it is a cubic Hermite segment built
// from the keys' out and in tangents; outside the key range it holds the end
// values. An infinite tangent makes the segment a step holding the left value.
#include <initializer_list>
#include <vector>

#include "engine/io/Json.h"

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    Keyframe() = default;
    Keyframe(float t, float v, float in = 0.0f, float out = 0.0f) : time(t), value(v), inTangent(in), outTangent(out) {}
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // The value v over [t0, t1].
    static AnimationCurve Constant(float t0, float t1, float value);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    // 0 for a curve without keys.
    float Evaluate(float time) const;

    // Keeps the keys sorted by time; returns the new key's index, or -1 when a key
    // already sits at that time (the curve is unchanged).
    int AddKey(const Keyframe& key);
    void ClearKeys() { _keys.clear(); }
    const std::vector<Keyframe>& keys() const { return _keys; }
    int length() const { return static_cast<int>(_keys.size()); }
    // Time of the first and last key; 0 without keys.
    float firstKeyTime() const;
    float lastKeyTime() const;

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    void Sort();
    std::vector<Keyframe> _keys;
};

// Designer form: {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, ...]};
// a key may also be an array [time, value] or [time, value, inTangent, outTangent].
void to_json(Json& out, const AnimationCurve& curve);
void from_json(const Json& in, AnimationCurve& curve);

} // namespace engine

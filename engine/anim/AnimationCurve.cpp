#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : _keys(keys) { Sort(); }

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float dt = t1 - t0;
    const float slope = dt != 0.0f ? (v1 - v0) / dt : 0.0f;
    return AnimationCurve({Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)});
}

void AnimationCurve::Sort() {
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        return 0.0f;
    }
    if (time <= _keys.front().time) {
        return _keys.front().value;
    }
    if (time >= _keys.back().time) {
        return _keys.back().value;
    }
    // First key strictly after time; the segment is [upper - 1, upper].
    auto upper = std::upper_bound(_keys.begin(), _keys.end(), time,
                                  [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& a = *(upper - 1);
    const Keyframe& b = *upper;
    const float dt = b.time - a.time;
    if (dt <= 0.0f) {
        return b.value;
    }
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) {
        return a.value;
    }
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != _keys.end() && at->time == key.time) {
        return -1;
    }
    at = _keys.insert(at, key);
    return static_cast<int>(at - _keys.begin());
}

float AnimationCurve::firstKeyTime() const { return _keys.empty() ? 0.0f : _keys.front().time; }

float AnimationCurve::lastKeyTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }

namespace {

// Infinite tangents (steps) have no JSON number; they travel as the strings "inf" and "-inf".
Json TangentJson(float tangent) {
    if (std::isinf(tangent)) {
        return tangent > 0 ? "inf" : "-inf";
    }
    return json_detail::FloatToNumber(tangent);
}

float ReadTangent(const Json& value) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text == "inf" || text == "Infinity") {
            return INFINITY;
        }
        if (text == "-inf" || text == "-Infinity") {
            return -INFINITY;
        }
        throw std::invalid_argument("a tangent is a number, \"inf\" or \"-inf\"");
    }
    return value.get<float>();
}

Keyframe ReadKey(const Json& in) {
    Keyframe key;
    if (in.is_array()) {
        if (in.size() != 2 && in.size() != 4) {
            throw std::invalid_argument("a key array is [time, value] or [time, value, inTangent, outTangent]");
        }
        key.time = in[0].get<float>();
        key.value = in[1].get<float>();
        if (in.size() == 4) {
            key.inTangent = ReadTangent(in[2]);
            key.outTangent = ReadTangent(in[3]);
        }
        return key;
    }
    if (!in.is_object()) {
        throw std::invalid_argument("a key is an object or an array");
    }
    key.time = in.at("time").get<float>();
    key.value = in.at("value").get<float>();
    if (auto it = in.find("inTangent"); it != in.end()) {
        key.inTangent = ReadTangent(*it);
    }
    if (auto it = in.find("outTangent"); it != in.end()) {
        key.outTangent = ReadTangent(*it);
    }
    return key;
}

} // namespace

void to_json(Json& out, const AnimationCurve& curve) {
    Json keys = Json::array();
    for (const Keyframe& key : curve.keys()) {
        keys.push_back(Json{{"time", json_detail::FloatToNumber(key.time)},
                            {"value", json_detail::FloatToNumber(key.value)},
                            {"inTangent", TangentJson(key.inTangent)},
                            {"outTangent", TangentJson(key.outTangent)}});
    }
    out = Json{{"keys", std::move(keys)}};
}

void from_json(const Json& in, AnimationCurve& curve) {
    if (in.is_null()) {
        curve = AnimationCurve();
        return;
    }
    const Json* keys = &in;
    if (in.is_object()) {
        auto it = in.find("keys");
        if (it == in.end()) {
            throw std::invalid_argument("a curve is {\"keys\": [...]}");
        }
        keys = &*it;
    }
    if (!keys->is_array()) {
        throw std::invalid_argument("the keys of a curve are an array");
    }
    std::vector<Keyframe> read;
    read.reserve(keys->size());
    for (const Json& key : *keys) {
        read.push_back(ReadKey(key));
    }
    curve = AnimationCurve(std::move(read));
}

} // namespace engine

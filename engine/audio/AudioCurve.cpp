#include "engine/audio/AudioCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioCurve::AudioCurve(std::vector<glm::vec2> points) : _points(std::move(points)) {
    std::stable_sort(_points.begin(), _points.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
}

float AudioCurve::Evaluate(float x) const {
    if (_points.empty()) {
        return 1.0f;
    }
    if (!(x > _points.front().x)) {  // also catches NaN
        return _points.front().y;
    }
    if (x >= _points.back().x) {
        return _points.back().y;
    }
    auto upper = std::upper_bound(_points.begin(), _points.end(), x,
                                  [](float value, const glm::vec2& p) { return value < p.x; });
    const glm::vec2& b = *upper;
    const glm::vec2& a = *(upper - 1);
    const float span = b.x - a.x;
    if (span <= 0.0f) {
        return b.y;
    }
    return a.y + (b.y - a.y) * ((x - a.x) / span);
}

bool AudioCurve::FromJson(const Json& json, AudioCurve& out, std::string& error) {
    if (!json.is_array() || json.empty()) {
        error = "a curve is a non-empty list of [x, y] points";
        return false;
    }
    std::vector<glm::vec2> points;
    for (const Json& point : json) {
        if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number()) {
            error = "a curve point is [x, y]";
            return false;
        }
        const float x = point[0].get<float>();
        const float y = point[1].get<float>();
        if (!std::isfinite(x) || !std::isfinite(y)) {
            error = "a curve point must be finite";
            return false;
        }
        points.emplace_back(x, y);
    }
    out = AudioCurve(std::move(points));
    return true;
}

} // namespace engine

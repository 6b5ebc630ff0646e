#pragma once
// A piecewise-linear curve from a parameter's value to a gain or pitch factor,
// as designers draw them in sound banks: [[x, y], ...] with x rising. Outside
// its points it holds the end values.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/io/Json.h"

namespace engine {

class AudioCurve {
public:
    AudioCurve() = default;
    explicit AudioCurve(std::vector<glm::vec2> points);

    // 1 for an empty curve, so an unset curve changes nothing.
    float Evaluate(float x) const;
    const std::vector<glm::vec2>& points() const { return _points; }
    bool empty() const { return _points.empty(); }

    // False with a reason for anything but a list of [x, y] pairs; points are sorted by x.
    static bool FromJson(const Json& json, AudioCurve& out, std::string& error);

private:
    std::vector<glm::vec2> _points;
};

} // namespace engine

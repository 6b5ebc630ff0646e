/*
 * Rounds, turns and measures 2D vectors; each result depends on the arguments alone.
 */
#include "game/HelperClasses/VectorExtensions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace virel::Utils::Vector {

int VectorExtensions::RoundHalfToEven(float value) {
    const double d = static_cast<double>(value);
    if (std::isnan(d)) {
        return 0;
    }
    const double below = std::floor(d);
    const double fraction = d - below;
    double rounded = below;
    if (fraction > 0.5) {
        rounded = below + 1.0;
    } else if (fraction == 0.5) {
        // The even neighbour wins a tie: 2.5 stays at 2, while -2.5 has floor -3, which is odd,
        // and goes up to -2.
        rounded = std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
    }
    // Casting an out-of-range double to int is undefined. An infinity has a NaN fraction, skips
    // both branches and ends at the matching limit here.
    rounded = std::clamp(rounded, static_cast<double>(std::numeric_limits<int>::min()),
                         static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(rounded);
}

glm::ivec2 VectorExtensions::Round(const glm::vec2& v) { return {RoundHalfToEven(v.x), RoundHalfToEven(v.y)}; }

glm::vec2 VectorExtensions::Rotate(const glm::vec2& v, float degrees) {
    const float a = degrees * 0.017453292f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

glm::ivec2 VectorExtensions::RotateRightAnglesCW(const glm::ivec2& v, int rightAngles) {
    // The remainder keeps the sign of rightAngles, so -1 becomes 3: three clockwise turns equal
    // one counter-clockwise.
    const int turns = ((rightAngles % 4) + 4) % 4;
    glm::ivec2 result = v;
    for (int i = 0; i < turns; ++i) {
        result = glm::ivec2(result.y, -result.x);
    }
    return result;
}

glm::ivec2 VectorExtensions::Normalize(const glm::ivec2& v) {
    return {(v.x > 0) - (v.x < 0), (v.y > 0) - (v.y < 0)};
}

float VectorExtensions::ToAngle(const glm::vec2& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    float unsignedAngle = 0.0f;
    if (!(length < 1e-15f)) {
        // Float rounding can push the ratio just past 1, where acos gives NaN.
        unsignedAngle = std::acos(std::clamp(v.x / length, -1.0f, 1.0f)) * 57.29578f;
    }
    const float signedAngle = v.y >= 0.0f ? unsignedAngle : -unsignedAngle;
    // acos covers only 0 to 180, so the sign of y picks the half: (0, -1) gives -90, then 270.
    return std::fmod(signedAngle + 360.0f, 360.0f);
}

} // namespace virel::Utils::Vector

/*
 * Turns the value a control reports into the one an action reads. SetParameter fills the public
 * fields from text, and Process reads them on each call and keeps nothing between calls. Both
 * dead-zone processors share DeadzoneAdjust, one on a vector's length and the other on a single
 * axis.
 */
#include "engine/input/InputProcessors.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/input/InputParameters.h"

namespace engine {

float DeadzoneAdjust(float value, float min, float max) {
    // A bound of zero or less counts as unset. With both unset, -0.525 gives -(0.525 - 0.125) /
    // (0.925 - 0.125) = -0.5.
    const float lower = min > 0.0f ? min : kDefaultDeadzoneMin;
    const float upper = max > 0.0f ? max : kDefaultDeadzoneMax;
    const float magnitude = std::fabs(value);
    if (magnitude < lower) {
        return 0.0f;
    }
    const float sign = value < 0.0f ? -1.0f : 1.0f;
    // Crossed or equal bounds make the axis a switch, 0 below lower and full from there on, and
    // keep a zero divisor out of the last line.
    if (magnitude > upper || upper <= lower) {
        return sign;
    }
    return sign * (magnitude - lower) / (upper - lower);
}

glm::vec2 StickDeadzoneProcessor::Process(glm::vec2 value, const InputControl*) {
    const float length = glm::length(value);
    const float adjusted = DeadzoneAdjust(length, min, max);
    // Scaling the whole vector keeps its direction: (0.3, 0.4) has length 0.5, adjusted to
    // 0.46875, and becomes (0.28125, 0.375). The test for 0 also avoids dividing by the length of
    // a centred stick.
    return adjusted == 0.0f ? glm::vec2(0.0f) : value * (adjusted / length);
}

bool StickDeadzoneProcessor::SetParameter(std::string_view name, std::string_view value) {
    bool handled = false;
    const bool read = InputParameters::Assign(name, value, "min", min, handled) || InputParameters::Assign(name, value, "max", max, handled);
    return handled && read;
}

float AxisDeadzoneProcessor::Process(float value, const InputControl*) { return DeadzoneAdjust(value, min, max); }

bool AxisDeadzoneProcessor::SetParameter(std::string_view name, std::string_view value) {
    bool handled = false;
    const bool read = InputParameters::Assign(name, value, "min", min, handled) || InputParameters::Assign(name, value, "max", max, handled);
    return handled && read;
}

glm::vec2 InvertVector2Processor::Process(glm::vec2 value, const InputControl*) {
    return {invertX ? -value.x : value.x, invertY ? -value.y : value.y};
}

bool InvertVector2Processor::SetParameter(std::string_view name, std::string_view value) {
    bool handled = false;
    const bool read = InputParameters::Assign(name, value, "invertX", invertX, handled) ||
                      InputParameters::Assign(name, value, "invertY", invertY, handled);
    return handled && read;
}

bool ScaleProcessor::SetParameter(std::string_view name, std::string_view value) {
    bool handled = false;
    const bool read = InputParameters::Assign(name, value, "factor", factor, handled);
    return handled && read;
}

bool ScaleVector2Processor::SetParameter(std::string_view name, std::string_view value) {
    bool handled = false;
    const bool read = InputParameters::Assign(name, value, "x", x, handled) || InputParameters::Assign(name, value, "y", y, handled);
    return handled && read;
}

glm::vec2 NormalizeVector2Processor::Process(glm::vec2 value, const InputControl*) {
    const float length = glm::length(value);
    // Short vectors are lengthened too, so slight stick drift comes out at full strength unless a
    // dead zone ran first.
    return length > 0.0f ? value / length : value;
}

// std::clamp is undefined when its low bound exceeds its high one, so the pair is ordered first:
// min 1 and max -1 clamp to [-1, 1].
float ClampProcessor::Process(float value, const InputControl*) { return std::clamp(value, std::min(min, max), std::max(min, max)); }

bool ClampProcessor::SetParameter(std::string_view name, std::string_view value) {
    bool handled = false;
    const bool read = InputParameters::Assign(name, value, "min", min, handled) || InputParameters::Assign(name, value, "max", max, handled);
    return handled && read;
}

} // namespace engine

/*
 * Computes the value and magnitude of the 2D vector and axis composites from the part values in
 * the context. Each read is worked out afresh; only the parameters persist between calls. The
 * magnitude is taken from that same read, so it follows the chosen mode or winning side.
 */
#include "engine/input/InputComposites.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/input/InputControl.h"
#include "engine/input/InputParameters.h"

namespace engine {

bool InputCompositeContext::IsPressed(int part, float pressPoint) const { return std::fabs(ReadValue(part)) >= pressPoint; }

namespace {

// Indexes into the context's values; they must keep the order in which partNames lists the parts,
// or directions would swap.
constexpr int kUp = 0;
constexpr int kDown = 1;
constexpr int kLeft = 2;
constexpr int kRight = 3;
constexpr int kNegative = 0;
constexpr int kPositive = 1;

} // namespace

glm::vec2 Vector2Composite::ReadValue(const InputCompositeContext& context) const {
    if (mode == Analog) {
        return {context.ReadValue(kRight) - context.ReadValue(kLeft), context.ReadValue(kUp) - context.ReadValue(kDown)};
    }
    auto pressed = [&context](int part) { return context.IsPressed(part, kDefaultButtonPressPoint) ? 1.0f : 0.0f; };
    glm::vec2 value(pressed(kRight) - pressed(kLeft), pressed(kUp) - pressed(kDown));
    // Only a diagonal needs scaling: (1, 1) becomes about (0.707, 0.707). A single direction
    // already has length 1, and a zero vector cannot be normalized.
    if (mode == DigitalNormalized && value.x != 0.0f && value.y != 0.0f) {
        value = glm::normalize(value);
    }
    return value;
}

float Vector2Composite::EvaluateMagnitude(const InputCompositeContext& context) const { return glm::length(ReadValue(context)); }

bool Vector2Composite::SetParameter(std::string_view name, std::string_view value) {
    bool handled = false;
    const bool read = InputParameters::Assign(name, value, "mode", mode, handled);
    return handled && read && mode >= DigitalNormalized && mode <= Analog;
}

glm::vec2 AxisComposite::ReadValue(const InputCompositeContext& context) const {
    const float negative = std::fabs(context.ReadValue(kNegative));
    const float positive = std::fabs(context.ReadValue(kPositive));
    const float mid = (minValue + maxValue) * 0.5f;
    const bool negativeOn = negative > 0.0f;
    const bool positiveOn = positive > 0.0f;
    float value = mid;
    if (negativeOn && positiveOn) {
        if (whichSideWins == Positive) {
            value = mid + (maxValue - mid) * positive;
        } else if (whichSideWins == Negative) {
            value = mid - (mid - minValue) * negative;
        }
    } else if (positiveOn) {
        // Scales from the midpoint towards the end of the range: with 0 to 1, mid is 0.5 and a
        // part at 0.5 gives 0.75.
        value = mid + (maxValue - mid) * positive;
    } else if (negativeOn) {
        value = mid - (mid - minValue) * negative;
    }
    return {value, 0.0f};
}

float AxisComposite::EvaluateMagnitude(const InputCompositeContext& context) const {
    const float mid = (minValue + maxValue) * 0.5f;
    const float half = (maxValue - minValue) * 0.5f;
    // Distance from mid, not from zero, so either end of the range gives 1. An empty or reversed
    // range gives 0 instead of being divided by.
    return half > 0.0f ? std::fabs(ReadValue(context).x - mid) / half : 0.0f;
}

bool AxisComposite::SetParameter(std::string_view name, std::string_view value) {
    bool handled = false;
    const bool read = InputParameters::Assign(name, value, "minValue", minValue, handled) ||
                      InputParameters::Assign(name, value, "maxValue", maxValue, handled) ||
                      InputParameters::Assign(name, value, "whichSideWins", whichSideWins, handled);
    return handled && read;
}

} // namespace engine

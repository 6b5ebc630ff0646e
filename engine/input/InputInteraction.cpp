/*
 * With threshold 0 the test is strict, since a resting magnitude of 0 would pass >=.
 */
#include "engine/input/InputInteraction.h"

namespace engine {

bool InputInteractionContext::ControlIsActuated(float threshold) const {
    const float magnitude = ComputeMagnitude();
    return threshold > 0.0f ? magnitude >= threshold : magnitude > 0.0f;
}

} // namespace engine

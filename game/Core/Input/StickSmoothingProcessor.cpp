/*
 * Averages each reading with the raw one before it: from rest, a held (1, 0) gives (0.5, 0), then
 * (1, 0).
 */
#include "game/Core/Input/StickSmoothingProcessor.h"

#include "engine/input/InputRegistry.h"

namespace virel {

ENGINE_REGISTER_INPUT_PROCESSOR(StickSmoothingProcessor, "StickSmoothing");

glm::vec2 StickSmoothingProcessor::Process(glm::vec2 value, const engine::InputControl*) {
    const glm::vec2 smoothed = (_previousValue + value) * 0.5f;
    _previousValue = value;
    return smoothed;
}

} // namespace virel

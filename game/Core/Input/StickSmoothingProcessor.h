#pragma once
// Halves stick jitter: each output is the mean of the previous and the current
// raw input. Registered as "StickSmoothing".
#include <glm/vec2.hpp>

#include "engine/input/InputProcessor.h"

namespace virel {

class StickSmoothingProcessor final : public engine::InputProcessorOf<glm::vec2> {
public:
    glm::vec2 Process(glm::vec2 value, const engine::InputControl* control) override;

    glm::vec2 previousValue() const { return _previousValue; }

private:
    glm::vec2 _previousValue{0.0f};
};

} // namespace virel

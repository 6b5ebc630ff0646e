#pragma once
// The composites every description may name:
//   "2DVector(mode)" parts up, down, left, right. mode 0 (default): digital, the result
//                    normalized; 1: digital, not normalized; 2: analog, the parts' values.
//   "1DAxis(minValue,maxValue,whichSideWins)" parts negative, positive. With both sides
//                    actuated the axis reads its midpoint unless whichSideWins is 1
//                    (positive) or 2 (negative).
#include "engine/input/InputBindingComposite.h"

namespace engine {

class Vector2Composite final : public InputBindingComposite {
public:
    enum Mode { DigitalNormalized = 0, Digital = 1, Analog = 2 };
    int mode = DigitalNormalized;

    std::vector<std::string> partNames() const override { return {"up", "down", "left", "right"}; }
    int valueDimension() const override { return 2; }
    glm::vec2 ReadValue(const InputCompositeContext& context) const override;
    float EvaluateMagnitude(const InputCompositeContext& context) const override;
    bool SetParameter(std::string_view name, std::string_view value) override;
};

class AxisComposite final : public InputBindingComposite {
public:
    enum WhichSideWins { Neither = 0, Positive = 1, Negative = 2 };
    float minValue = -1.0f;
    float maxValue = 1.0f;
    int whichSideWins = Neither;

    std::vector<std::string> partNames() const override { return {"negative", "positive"}; }
    int valueDimension() const override { return 1; }
    glm::vec2 ReadValue(const InputCompositeContext& context) const override;
    float EvaluateMagnitude(const InputCompositeContext& context) const override;
    bool SetParameter(std::string_view name, std::string_view value) override;
};

} // namespace engine

#pragma once
// The processors every description may name:
//   "StickDeadzone(min,max)"  2D: lengths below min read 0, above max 1, rescaled between
//   "AxisDeadzone(min,max)"   the same for one axis
//   "Invert"                  -v
//   "InvertVector2(invertX,invertY)"  both axes by default
//   "Scale(factor)"           v * factor
//   "ScaleVector2(x,y)"       per axis
//   "NormalizeVector2"        unit length (0 stays 0)
//   "Clamp(min,max)"
// A dead-zone bound left at 0 takes the default (0.125 and 0.925).
#include "engine/input/InputProcessor.h"

namespace engine {

inline constexpr float kDefaultDeadzoneMin = 0.125f;
inline constexpr float kDefaultDeadzoneMax = 0.925f;

// |value| rescaled from [min, max] to [0, 1], sign kept.
float DeadzoneAdjust(float value, float min, float max);

class StickDeadzoneProcessor final : public InputProcessorOf<glm::vec2> {
public:
    float min = 0.0f;
    float max = 0.0f;
    glm::vec2 Process(glm::vec2 value, const InputControl* control) override;
    bool SetParameter(std::string_view name, std::string_view value) override;
};

class AxisDeadzoneProcessor final : public InputProcessorOf<float> {
public:
    float min = 0.0f;
    float max = 0.0f;
    float Process(float value, const InputControl* control) override;
    bool SetParameter(std::string_view name, std::string_view value) override;
};

class InvertProcessor final : public InputProcessorOf<float> {
public:
    float Process(float value, const InputControl* control) override { return -value; }
};

class InvertVector2Processor final : public InputProcessorOf<glm::vec2> {
public:
    bool invertX = true;
    bool invertY = true;
    glm::vec2 Process(glm::vec2 value, const InputControl* control) override;
    bool SetParameter(std::string_view name, std::string_view value) override;
};

class ScaleProcessor final : public InputProcessorOf<float> {
public:
    float factor = 1.0f;
    float Process(float value, const InputControl* control) override { return value * factor; }
    bool SetParameter(std::string_view name, std::string_view value) override;
};

class ScaleVector2Processor final : public InputProcessorOf<glm::vec2> {
public:
    float x = 1.0f;
    float y = 1.0f;
    glm::vec2 Process(glm::vec2 value, const InputControl* control) override { return {value.x * x, value.y * y}; }
    bool SetParameter(std::string_view name, std::string_view value) override;
};

class NormalizeVector2Processor final : public InputProcessorOf<glm::vec2> {
public:
    glm::vec2 Process(glm::vec2 value, const InputControl* control) override;
};

class ClampProcessor final : public InputProcessorOf<float> {
public:
    float min = 0.0f;
    float max = 0.0f;
    float Process(float value, const InputControl* control) override;
    bool SetParameter(std::string_view name, std::string_view value) override;
};

} // namespace engine

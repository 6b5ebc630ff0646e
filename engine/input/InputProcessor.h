#pragma once
// A processor changes the value an action reads from a binding (dead zones,
// scaling, inversion...). Processors are created by name from the action
// description, one instance per binding, and keep their state as long as it.
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

class InputControl;

class InputProcessor {
public:
    virtual ~InputProcessor() = default;
    // 1 for processors of floats, 2 for processors of 2D vectors.
    virtual int valueDimension() const = 0;
    // The value in vector form; processors of floats read and write x.
    virtual glm::vec2 ProcessValue(glm::vec2 value, const InputControl* control) = 0;
    // A parameter from the description; false when the name is unknown or the value unreadable.
    virtual bool SetParameter(std::string_view name, std::string_view value) { return false; }
};

template <typename T>
class InputProcessorOf;

template <>
class InputProcessorOf<float> : public InputProcessor {
public:
    virtual float Process(float value, const InputControl* control) = 0;
    int valueDimension() const final { return 1; }
    glm::vec2 ProcessValue(glm::vec2 value, const InputControl* control) final { return {Process(value.x, control), 0.0f}; }
};

template <>
class InputProcessorOf<glm::vec2> : public InputProcessor {
public:
    virtual glm::vec2 Process(glm::vec2 value, const InputControl* control) = 0;
    int valueDimension() const final { return 2; }
    glm::vec2 ProcessValue(glm::vec2 value, const InputControl* control) final { return Process(value, control); }
};

} // namespace engine

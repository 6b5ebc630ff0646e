#pragma once
// A composite binding builds one value from several part bindings: a 2D vector
// from four directions, an axis from a negative and a positive side. Composites
// are created by name from the description ("2DVector", "1DAxis"), one per binding.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// The current value of each part (the most actuated of its controls, after the part's processors).
class InputCompositeContext {
public:
    explicit InputCompositeContext(std::vector<float> values) : _values(std::move(values)) {}
    float ReadValue(int part) const { return part >= 0 && part < static_cast<int>(_values.size()) ? _values[part] : 0.0f; }
    bool IsPressed(int part, float pressPoint) const;

private:
    std::vector<float> _values;
};

class InputBindingComposite {
public:
    virtual ~InputBindingComposite() = default;
    // The part names, in the order the context holds their values.
    virtual std::vector<std::string> partNames() const = 0;
    virtual int valueDimension() const = 0;
    virtual glm::vec2 ReadValue(const InputCompositeContext& context) const = 0;
    virtual float EvaluateMagnitude(const InputCompositeContext& context) const = 0;
    virtual bool SetParameter(std::string_view name, std::string_view value) { return false; }
};

} // namespace engine

#pragma once
// A polyline through its points, with widths and colours from start to end.
// A scrolling texture is the material's texture offset.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
public:
    int positionCount() const { return static_cast<int>(_positions.size()); }
    // New points start at the origin; extra points are dropped.
    void SetPositionCount(int count);
    // Out-of-range indices are logged and ignored (the origin is read).
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> positions) { _positions = std::move(positions); }
    const std::vector<glm::vec3>& GetPositions() const { return _positions; }

    float startWidth() const { return _startWidth; }
    void SetStartWidth(float width) { _startWidth = width; }
    float endWidth() const { return _endWidth; }
    void SetEndWidth(float width) { _endWidth = width; }
    float widthMultiplier() const { return _widthMultiplier; }
    void SetWidthMultiplier(float multiplier) { _widthMultiplier = multiplier; }
    const Color& startColor() const { return _startColor; }
    void SetStartColor(const Color& color) { _startColor = color; }
    const Color& endColor() const { return _endColor; }
    void SetEndColor(const Color& color) { _endColor = color; }
    // Points in world space, or in the object's local space.
    bool useWorldSpace() const { return _useWorldSpace; }
    void SetUseWorldSpace(bool world) { _useWorldSpace = world; }
    // Closes the line from the last point back to the first.
    bool loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }

    void Serialize(Archive& archive) override;

private:
    std::vector<glm::vec3> _positions;
    float _startWidth = 1.0f;
    float _endWidth = 1.0f;
    float _widthMultiplier = 1.0f;
    Color _startColor = Color::White();
    Color _endColor = Color::White();
    bool _useWorldSpace = true;
    bool _loop = false;
};

} // namespace engine

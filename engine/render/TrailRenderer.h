#pragma once
// A trail left behind by its moving object: while emitting, every frame (after
// the updates) the object's world position is added once it is at least
// minVertexDistance from the last point, and points older than `time` seconds
// of game time are dropped.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer final : public Renderer {
public:
    float time() const { return _time; }
    void SetTime(float seconds) { _time = seconds; }
    bool emitting() const { return _emitting; }
    void SetEmitting(bool emitting) { _emitting = emitting; }
    float minVertexDistance() const { return _minVertexDistance; }
    void SetMinVertexDistance(float distance) { _minVertexDistance = distance; }
    float startWidth() const { return _startWidth; }
    void SetStartWidth(float width) { _startWidth = width; }
    float endWidth() const { return _endWidth; }
    void SetEndWidth(float width) { _endWidth = width; }
    const Color& startColor() const { return _startColor; }
    void SetStartColor(const Color& color) { _startColor = color; }
    const Color& endColor() const { return _endColor; }
    void SetEndColor(const Color& color) { _endColor = color; }

    // Removes every point (a trail moved to a new place must not streak there).
    void Clear() { _points.clear(); }
    void AddPosition(const glm::vec3& position);
    int positionCount() const { return static_cast<int>(_points.size()); }
    // Oldest first; the origin (logged) out of range.
    glm::vec3 GetPosition(int index) const;

    void Serialize(Archive& archive) override;
    void LateUpdate() override;
    void OnDisable() override { Clear(); }

private:
    struct Point {
        glm::vec3 position;
        double born;
    };
    std::vector<Point> _points;
    float _time = 5.0f;
    bool _emitting = true;
    float _minVertexDistance = 0.1f;
    float _startWidth = 1.0f;
    float _endWidth = 1.0f;
    Color _startColor = Color::White();
    Color _endColor = Color::White();
};

} // namespace engine

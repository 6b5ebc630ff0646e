#pragma once
// A vector-shape polyline in the object's local space: points with a position,
// a thickness and a colour. What is drawn is the mesh built from the points,
// which is rebuilt only on request (RebuildMesh), so a script may move many
// points and show them at once. Designer form:
//   {"points": [{"point": [0, 0, 0], "thickness": 0.05, "color": [1, 1, 1, 1]}, ...]}
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Shape.h"

namespace engine {

struct PolylinePoint {
    glm::vec3 point{0.0f};
    float thickness = 0.05f;
    Color color = Color::White();
};

class Polyline final : public Shape {
public:
    int Count() const { return static_cast<int>(_points.size()); }
    const std::vector<PolylinePoint>& points() const { return _points; }
    void SetPoints(std::vector<PolylinePoint> points);
    // Out of range is a logged error and changes nothing.
    void SetPointPosition(int index, const glm::vec3& position);
    // The points as last built: what the renderer draws.
    const std::vector<PolylinePoint>& meshPoints() const { return _meshPoints; }
    bool meshOutOfDate() const { return _meshOutOfDate; }
    void RebuildMesh();

    void Serialize(Archive& archive) override;

private:
    std::vector<PolylinePoint> _points;
    std::vector<PolylinePoint> _meshPoints;
    bool _meshOutOfDate = false;
};

} // namespace engine

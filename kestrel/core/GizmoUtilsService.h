#pragma once
// Collects spheres and lines asked for from anywhere (GizmoUtils::DrawSphere,
// DrawLine) and draws them in one place each frame, then forgets them.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "kestrel/core/Service.h"

namespace kestrel {

class GizmoUtilsService : public Service<GizmoUtilsService> {
public:
    struct Sphere {
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        engine::Color color;
    };
    struct Line {
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        engine::Color color;
    };

    void QueueSphere(const glm::vec3& centre, float radius, const engine::Color& color);
    void QueueLine(const glm::vec3& from, const glm::vec3& to, const engine::Color& color);
    std::size_t queuedCount() const { return _spheres.size() + _lines.size(); }

    // The gizmo step: draws what is queued and empties the lists.
    void LateUpdate() override;

private:
    std::vector<Sphere> _spheres;
    std::vector<Line> _lines;
};

} // namespace kestrel

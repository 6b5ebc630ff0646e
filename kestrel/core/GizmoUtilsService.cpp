#include "kestrel/core/GizmoUtilsService.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Gizmos.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(GizmoUtilsService);

void GizmoUtilsService::QueueSphere(const glm::vec3& centre, float radius, const engine::Color& color) {
    _spheres.push_back(Sphere{centre, radius, color});
}

void GizmoUtilsService::QueueLine(const glm::vec3& from, const glm::vec3& to, const engine::Color& color) {
    _lines.push_back(Line{from, to, color});
}

void GizmoUtilsService::LateUpdate() {
    const engine::Color previous = engine::Gizmos::color();
    for (const Sphere& sphere : _spheres) {
        engine::Gizmos::SetColor(sphere.color);
        engine::Gizmos::DrawWireSphere(sphere.centre, sphere.radius);
    }
    _spheres.clear();
    for (const Line& line : _lines) {
        engine::Gizmos::SetColor(line.color);
        engine::Gizmos::DrawLine(line.from, line.to);
    }
    _lines.clear();
    engine::Gizmos::SetColor(previous);
}

} // namespace kestrel

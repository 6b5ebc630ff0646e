#include "kestrel/core/GizmoTestObject.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Gizmos.h"
#include "kestrel/core/GizmoUtils.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(GizmoTestObject);

void GizmoTestObject::LateUpdate() {
    if (!engine::Gizmos::enabled()) {
        return;
    }
    engine::Gizmos::SetColor(color);
    const engine::Transform* t = transform();
    const glm::vec3 position = t->position();
    const glm::vec3 normal = t->forward();
    const glm::vec3 up = t->up();
    if (showRectangleCenter) {
        GizmoUtils::DrawRectangle(position, width, height, normal, up);
    }
    if (showRectangleBottomLeft) {
        GizmoUtils::DrawRectangle(position, t->right() * width, up * height);
    }
    if (showCircle) {
        GizmoUtils::DrawCircle(circleSegments, position, normal, up, radius);
    }
    if (showCircleSegment) {
        GizmoUtils::DrawCircleSegment(circleSegments, position, normal, up, radius, arcAngle);
    }
    if (showCircleArc) {
        GizmoUtils::DrawCircleArc(circleSegments, position, normal, up, radius, arcAngle);
    }
    if (showAngle) {
        GizmoUtils::DrawAngle(position, normal, up, radius, arcAngle, 0.3f, 0.1f);
    }
    if (showArrow) {
        GizmoUtils::DrawArrowFromTo(position, position + up * height, normal, arrowHeadLength);
    }
}

void GizmoTestObject::Serialize(engine::Archive& archive) {
    archive.Field("showRectangleCenter", showRectangleCenter);
    archive.Field("showRectangleBottomLeft", showRectangleBottomLeft);
    archive.Field("showCircle", showCircle);
    archive.Field("showCircleSegment", showCircleSegment);
    archive.Field("showArrow", showArrow);
    archive.Field("showAngle", showAngle);
    archive.Field("showCircleArc", showCircleArc);
    archive.Field("color", color);
    archive.Field("circleSegments", circleSegments);
    archive.Field("radius", radius);
    archive.Field("arcAngle", arcAngle);
    archive.Field("width", width);
    archive.Field("height", height);
    archive.Field("arrowHeadLength", arrowHeadLength);
}

} // namespace kestrel

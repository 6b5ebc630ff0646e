#include "kestrel/core/GizmoUtils.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/render/Gizmos.h"
#include "engine/text/TextLayout.h"
#include "kestrel/core/GizmoUtilsService.h"

namespace kestrel {

namespace {

glm::vec3 Normalised(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : glm::vec3(0.0f);
}

glm::vec3 Turn(const glm::vec3& v, const glm::vec3& normal, float degrees) {
    const glm::vec3 axis = Normalised(normal);
    if (axis == glm::vec3(0.0f)) {
        return v;
    }
    return glm::angleAxis(glm::radians(degrees), axis) * v;
}

void Line(const glm::vec3& a, const glm::vec3& b) { engine::Gizmos::DrawLine(a, b); }

// The arc's end: the start turned by the whole angle round the position.
glm::vec3 ArcEnd(const glm::vec3& position, const glm::vec3& normal, const glm::vec3& radialDir, float radius, float angle) {
    return position + Turn(Normalised(radialDir) * radius, normal, angle);
}

void ArrowHead(const glm::vec3& position, const glm::vec3& normal, const glm::vec3& radialDir, float radius, float angle,
               float arrowRadius, float arrowHeadLength) {
    const glm::vec3 a = ArcEnd(position, normal, radialDir, radius * arrowRadius, angle);
    const glm::vec3 d = Normalised(a - position);
    glm::vec3 t = glm::cross(Normalised(normal), d);
    if (angle < 0.0f) {
        t = -t;
    }
    Line(a, a + Turn(t, normal, 45.0f) * (radius * arrowHeadLength));
}

} // namespace

GizmoTextStyle& GizmoUtils::gizmoUtilStyle() {
    static GizmoTextStyle style;
    return style;
}

void GizmoUtils::DrawRectangle(const glm::vec3& position, float width, float height, const glm::vec3& normal,
                               const glm::vec3& heightDirection) {
    const glm::vec3 up = Normalised(heightDirection);
    const glm::vec3 u = up * (height / 2.0f);
    const glm::vec3 s = glm::cross(Normalised(normal), up) * (width / 2.0f);
    const glm::vec3 a = position - s - u;
    const glm::vec3 b = position + s - u;
    const glm::vec3 c = position + s + u;
    const glm::vec3 d = position - s + u;
    Line(a, b);
    Line(b, c);
    Line(c, d);
    Line(d, a);
}

void GizmoUtils::DrawRectangle(const glm::vec3& bottomLeft, const glm::vec3& widthVector, const glm::vec3& heightVector) {
    Line(bottomLeft, bottomLeft + widthVector);
    Line(bottomLeft + widthVector, bottomLeft + widthVector + heightVector);
    Line(bottomLeft + heightVector, bottomLeft + widthVector + heightVector);
    Line(bottomLeft, bottomLeft + heightVector);
}

void GizmoUtils::DrawCircleArc(int numberOfSides, const glm::vec3& position, const glm::vec3& normal,
                               const glm::vec3& radialDir, float radius, float angle) {
    if (numberOfSides <= 0) {
        return;
    }
    // Whole degrees per side; more than 360 sides would make it 0, so a degree is the finest step.
    const int step = std::max(1, 360 / numberOfSides);
    const int count = static_cast<int>(std::floor(angle / static_cast<float>(step)));
    const glm::vec3 start = Normalised(radialDir) * radius;
    glm::vec3 previous = position + start;
    for (int k = 1; k <= count; ++k) {
        const glm::vec3 next = position + Turn(start, normal, static_cast<float>(step * k));
        Line(previous, next);
        previous = next;
    }
    Line(previous, ArcEnd(position, normal, radialDir, radius, angle));
}

void GizmoUtils::DrawCircle(int numberOfSides, const glm::vec3& position, const glm::vec3& normal,
                            const glm::vec3& radialDir, float radius) {
    if (numberOfSides < 3) {
        engine::Debug::LogWarning("Attempt to call DrawCircle with less than 2 sides.");
        return;
    }
    DrawCircleArc(numberOfSides, position, normal, radialDir, radius, 360.0f);
}

void GizmoUtils::DrawCircle(const glm::vec3& position, const glm::vec3& normal, float radius, int numberOfSides) {
    glm::vec3 radialDir = Normalised(glm::cross(normal, glm::vec3(-1.0f, 0.0f, 0.0f)));
    if (radialDir == glm::vec3(0.0f)) {
        radialDir = Normalised(glm::cross(normal, glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    DrawCircle(numberOfSides, position, normal, radialDir, radius);
}

void GizmoUtils::DrawAngleLines(const glm::vec3& position, const glm::vec3& normal, const glm::vec3& radialDir,
                                float radius, float angle) {
    Line(position + Normalised(radialDir) * radius, position);
    Line(ArcEnd(position, normal, radialDir, radius, angle), position);
}

void GizmoUtils::DrawCircleSegment(int numberOfSides, const glm::vec3& position, const glm::vec3& normal,
                                   const glm::vec3& radialDir, float radius, float angle) {
    DrawCircleArc(numberOfSides, position, normal, radialDir, radius, angle);
    DrawAngleLines(position, normal, radialDir, radius, angle);
}

void GizmoUtils::DrawAngle(const glm::vec3& position, const glm::vec3& normal, const glm::vec3& radialDir, float radius,
                           float angle, float arrowRadius, float arrowHeadLength) {
    DrawAngleLines(position, normal, radialDir, radius, angle);
    DrawCircleArc(32, position, normal, radialDir, radius * arrowRadius, angle);
    ArrowHead(position, normal, radialDir, radius, angle, arrowRadius, arrowHeadLength);
}

void GizmoUtils::DrawCenteredAngle(const glm::vec3& position, const glm::vec3& normal, const glm::vec3& radialDir,
                                   float radius, float angle, float arrowRadius, float arrowHeadLength) {
    Line(ArcEnd(position, normal, radialDir, radius, -angle / 2.0f), position);
    Line(ArcEnd(position, normal, radialDir, radius, angle / 2.0f), position);
    DrawCircleArc(32, position, normal, radialDir, radius * arrowRadius, angle);
    ArrowHead(position, normal, radialDir, radius, angle, arrowRadius, arrowHeadLength);
}

void GizmoUtils::DrawArrowFromTo(const glm::vec3& from, const glm::vec3& to, const glm::vec3& normal, float arrowHeadLength) {
    Line(from, to);
    const glm::vec3 d = Normalised(to - from);
    const glm::vec3 s = Normalised(glm::cross(normal, d));
    Line(to, to + (s - d) * arrowHeadLength);
    Line(to, to + (-s - d) * arrowHeadLength);
}

void GizmoUtils::DrawArrowFrom(const glm::vec3& start, const glm::vec3& vector, const glm::vec3& normal, float arrowHeadLength) {
    DrawArrowFromTo(start, start + vector, normal, arrowHeadLength);
}

void GizmoUtils::DrawArrowTo(const glm::vec3& end, const glm::vec3& vector, const glm::vec3& normal, float arrowHeadLength) {
    DrawArrowFromTo(end - vector, end, normal, arrowHeadLength);
}

void GizmoUtils::DrawCube(const glm::vec3& position, const glm::vec3& scale, const glm::quat& rotation) {
    const glm::mat4 previous = engine::Gizmos::matrix();
    const glm::mat4 placed = previous * glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
                             glm::scale(glm::mat4(1.0f), scale);
    engine::Gizmos::SetMatrix(placed);
    engine::Gizmos::DrawWireCube(glm::vec3(0.0f), glm::vec3(1.0f));
    engine::Gizmos::SetMatrix(previous);
}

void GizmoUtils::DrawLocator(const glm::vec3& position, float size) {
    const engine::Color previous = engine::Gizmos::color();
    engine::Gizmos::SetColor(engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    Line(position - glm::vec3(0.0f, size / 2.0f, 0.0f), position + glm::vec3(0.0f, size / 2.0f, 0.0f));
    Line(position - glm::vec3(size / 2.0f, 0.0f, 0.0f), position + glm::vec3(size / 2.0f, 0.0f, 0.0f));
    engine::Gizmos::SetColor(previous.WithAlpha(previous.a * 0.5f));
    engine::Gizmos::DrawWireCube(position, glm::vec3(size / 4.0f));
    engine::Gizmos::SetColor(previous);
}

GizmoTextStyle& GizmoUtils::TextStyleFormat(const engine::Color& color, int fontSize) {
    GizmoTextStyle& style = gizmoUtilStyle();
    style.color = color;
    style.fontSize = fontSize;
    return style;
}

void GizmoUtils::DrawText(const std::string&, const glm::vec3&) {
    TextStyleFormat(engine::Gizmos::color(), defaultFontSize);
}

void GizmoUtils::DrawText(const std::string&, const glm::vec3&, const engine::Color& color, int fontSize) {
    TextStyleFormat(color, fontSize);
}

void GizmoUtils::DrawTextScreenSpace(const std::string&, const glm::vec2&) {
    TextStyleFormat(engine::Gizmos::color(), defaultFontSize);
}

void GizmoUtils::DrawTextScreenSpace(const std::string&, const glm::vec2&, const engine::Color& color, int fontSize) {
    TextStyleFormat(color, fontSize);
}

glm::vec2 GizmoUtils::CalculateStyleSize(const std::string& text, int fontSize) {
    GizmoTextStyle& style = TextStyleFormat(engine::Color::White(), fontSize);
    engine::TextSettings settings;
    settings.fontSize = static_cast<float>(style.fontSize > 0 ? style.fontSize : defaultFontSize);
    settings.wrap = false;
    settings.richText = false;
    return engine::PreferredTextSize(text, settings, 0.0f);
}

void GizmoUtils::DrawSphere(const glm::vec3& centre, float radius, const engine::Color& color) {
    GizmoUtilsService* service = Service<GizmoUtilsService>::Instance();
    if (service != nullptr && engine::Gizmos::enabled()) {
        service->QueueSphere(centre, radius, color);
    }
}

void GizmoUtils::DrawLine(const glm::vec3& from, const glm::vec3& to, const engine::Color& color) {
    GizmoUtilsService* service = Service<GizmoUtilsService>::Instance();
    if (service != nullptr && engine::Gizmos::enabled()) {
        service->QueueLine(from, to, color);
    }
}

} // namespace kestrel

#pragma once
// Debug shapes built from gizmo lines: rectangles, circles, arcs, angles with
// arrows, arrows, cubes, locators and labels. Positions are world positions,
// directions are normalised first (a zero vector stays zero), angles are degrees
// turned about the given normal. They draw only in development builds (see
// engine::Gizmos); labels are never drawn, only their shared style is prepared.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Color.h"

namespace kestrel {

struct GizmoTextStyle {
    engine::Color color = engine::Color::White();
    int fontSize = 11;
};

class GizmoUtils {
public:
    static constexpr int defaultFontSize = 11;

    static void DrawRectangle(const glm::vec3& position, float width, float height, const glm::vec3& normal,
                              const glm::vec3& heightDirection);
    static void DrawRectangle(const glm::vec3& bottomLeft, const glm::vec3& widthVector, const glm::vec3& heightVector);
    static void DrawCircleArc(int numberOfSides, const glm::vec3& position, const glm::vec3& normal,
                              const glm::vec3& radialDir, float radius, float angle);
    static void DrawCircle(int numberOfSides, const glm::vec3& position, const glm::vec3& normal,
                           const glm::vec3& radialDir, float radius);
    static void DrawCircle(const glm::vec3& position, const glm::vec3& normal, float radius, int numberOfSides);
    static void DrawAngleLines(const glm::vec3& position, const glm::vec3& normal, const glm::vec3& radialDir, float radius,
                               float angle);
    static void DrawCircleSegment(int numberOfSides, const glm::vec3& position, const glm::vec3& normal,
                                  const glm::vec3& radialDir, float radius, float angle);
    static void DrawAngle(const glm::vec3& position, const glm::vec3& normal, const glm::vec3& radialDir, float radius,
                          float angle, float arrowRadius, float arrowHeadLength);
    static void DrawCenteredAngle(const glm::vec3& position, const glm::vec3& normal, const glm::vec3& radialDir,
                                  float radius, float angle, float arrowRadius, float arrowHeadLength);
    static void DrawArrowFromTo(const glm::vec3& from, const glm::vec3& to, const glm::vec3& normal, float arrowHeadLength);
    static void DrawArrowFrom(const glm::vec3& start, const glm::vec3& vector, const glm::vec3& normal, float arrowHeadLength);
    static void DrawArrowTo(const glm::vec3& end, const glm::vec3& vector, const glm::vec3& normal, float arrowHeadLength);
    static void DrawCube(const glm::vec3& position, const glm::vec3& scale, const glm::quat& rotation);
    static void DrawLocator(const glm::vec3& position, float size);
    static void DrawText(const std::string& text, const glm::vec3& position);
    static void DrawText(const std::string& text, const glm::vec3& position, const engine::Color& color, int fontSize);
    static void DrawTextScreenSpace(const std::string& text, const glm::vec2& position);
    static void DrawTextScreenSpace(const std::string& text, const glm::vec2& position, const engine::Color& color,
                                    int fontSize);
    static GizmoTextStyle& TextStyleFormat(const engine::Color& color, int fontSize);
    // The size the text takes in the shared style at that size, in pixels.
    static glm::vec2 CalculateStyleSize(const std::string& text, int fontSize);
    // Queued with the gizmo service; nothing happens in the shipped program.
    static void DrawSphere(const glm::vec3& centre, float radius, const engine::Color& color);
    static void DrawLine(const glm::vec3& from, const glm::vec3& to, const engine::Color& color);

    // The shared label style, made on first use.
    static GizmoTextStyle& gizmoUtilStyle();
};

} // namespace kestrel

#pragma once
// Debug shapes for developers: lines and wire cubes in world space, collected
// during a frame and drawn over it by every screen camera, then dropped. Only
// development builds draw them (Application::isDebugBuild); in the shipped
// program every call returns at once and nothing is kept.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace engine {

class Gizmos {
public:
    struct Line {
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        Color color;
    };

    static bool enabled();
    static const Color& color();
    static void SetColor(const Color& color);
    // Applied to the points of every shape drawn while it is set.
    static const glm::mat4& matrix();
    static void SetMatrix(const glm::mat4& matrix);

    static void DrawLine(const glm::vec3& from, const glm::vec3& to);
    // A box of `size` round `centre`, as its twelve edges.
    static void DrawWireCube(const glm::vec3& centre, const glm::vec3& size);
    // Three great circles.
    static void DrawWireSphere(const glm::vec3& centre, float radius);

    // What this frame has collected so far (the renderer draws it, tests read it).
    static const std::vector<Line>& lines();
    static void Clear();
};

} // namespace engine

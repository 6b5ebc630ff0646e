#include "engine/render/Gizmos.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/io/Application.h"

namespace engine {

namespace {

struct State {
    std::vector<Gizmos::Line> lines;
    int frame = -1;
    Color color = Color::White();
    glm::mat4 matrix{1.0f};
};

State& S() {
    static State state;
    return state;
}

// Shapes last one frame, whether or not anything drew them.
std::vector<Gizmos::Line>& CurrentLines() {
    State& s = S();
    const int frame = Engine::HasCurrent() ? Time::frameCount() : 0;
    if (frame != s.frame) {
        s.lines.clear();
        s.frame = frame;
    }
    return s.lines;
}

} // namespace

bool Gizmos::enabled() { return Application::isDebugBuild(); }

const Color& Gizmos::color() { return S().color; }

void Gizmos::SetColor(const Color& color) { S().color = color; }

const glm::mat4& Gizmos::matrix() { return S().matrix; }

void Gizmos::SetMatrix(const glm::mat4& matrix) { S().matrix = matrix; }

void Gizmos::DrawLine(const glm::vec3& from, const glm::vec3& to) {
    if (!enabled()) {
        return;
    }
    State& s = S();
    CurrentLines().push_back(Line{glm::vec3(s.matrix * glm::vec4(from, 1.0f)), glm::vec3(s.matrix * glm::vec4(to, 1.0f)), s.color});
}

void Gizmos::DrawWireCube(const glm::vec3& centre, const glm::vec3& size) {
    if (!enabled()) {
        return;
    }
    const glm::vec3 h = size * 0.5f;
    glm::vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        corners[i] = centre + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    }
    for (int i = 0; i < 8; ++i) {
        for (int bit : {1, 2, 4}) {
            if ((i & bit) == 0) {
                DrawLine(corners[i], corners[i | bit]);
            }
        }
    }
}

void Gizmos::DrawWireSphere(const glm::vec3& centre, float radius) {
    if (!enabled()) {
        return;
    }
    constexpr int kSides = 24;
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < kSides; ++k) {
            const float a0 = 2.0f * 3.14159265f * static_cast<float>(k) / kSides;
            const float a1 = 2.0f * 3.14159265f * static_cast<float>(k + 1) / kSides;
            glm::vec3 p0(0.0f);
            glm::vec3 p1(0.0f);
            p0[(axis + 1) % 3] = std::cos(a0) * radius;
            p0[(axis + 2) % 3] = std::sin(a0) * radius;
            p1[(axis + 1) % 3] = std::cos(a1) * radius;
            p1[(axis + 2) % 3] = std::sin(a1) * radius;
            DrawLine(centre + p0, centre + p1);
        }
    }
}

const std::vector<Gizmos::Line>& Gizmos::lines() { return CurrentLines(); }

void Gizmos::Clear() { S().lines.clear(); }

} // namespace engine

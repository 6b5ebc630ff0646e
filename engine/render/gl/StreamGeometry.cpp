#include "engine/render/gl/StreamGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

glm::vec4 Mix(const Color& a, const Color& b, float t) { return glm::mix(a.ToVector(), b.ToVector(), t); }

glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : fallback;
}

} // namespace

void AppendRibbon(StreamGeometry& out, const std::vector<glm::vec3>& input, bool loop, float startWidth,
                  float endWidth, const Color& startColor, const Color& endColor, const RibbonView& view) {
    // Repeated points give no direction; they are dropped.
    std::vector<glm::vec3> points;
    for (const glm::vec3& p : input) {
        if (points.empty() || glm::length(p - points.back()) > 1e-6f) {
            points.push_back(p);
        }
    }
    if (loop && points.size() > 2 && glm::length(points.front() - points.back()) > 1e-6f) {
        points.push_back(points.front());
    }
    if (points.size() < 2) {
        return;
    }
    std::vector<float> along(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    }
    const float total = along.back();
    const std::uint32_t base = static_cast<std::uint32_t>(out.vertices.size());
    glm::vec3 lastSide(0.0f, 1.0f, 0.0f);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec3 prev = points[i > 0 ? i - 1 : i];
        const glm::vec3 next = points[i + 1 < points.size() ? i + 1 : i];
        glm::vec3 tangent = SafeNormalize(next - prev, glm::vec3(1.0f, 0.0f, 0.0f));
        if (loop && (i == 0 || i + 1 == points.size())) {
            // The seam of a closed line takes the direction across it, so the two ends meet.
            tangent = SafeNormalize(points[1] - points[points.size() - 2], tangent);
        }
        const glm::vec3 toEye = view.orthographic ? -view.forward : view.eye - points[i];
        const glm::vec3 side = SafeNormalize(glm::cross(tangent, toEye), lastSide);
        lastSide = side;
        const float t = total > 0.0f ? along[i] / total : 0.0f;
        const float half = 0.5f * glm::mix(startWidth, endWidth, t);
        const glm::vec4 color = Mix(startColor, endColor, t);
        const glm::vec3 normal = SafeNormalize(toEye, glm::vec3(0.0f, 0.0f, -1.0f));
        out.vertices.push_back({points[i] - side * half, normal, glm::vec2(t, 0.0f), color});
        out.vertices.push_back({points[i] + side * half, normal, glm::vec2(t, 1.0f), color});
    }
    for (std::uint32_t i = 0; i + 1 < static_cast<std::uint32_t>(points.size()); ++i) {
        const std::uint32_t a = base + 2 * i;
        out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

void AppendRectangle(StreamGeometry& out, const glm::mat4& model, float width, float height, float cornerRadius,
                     const Color& color) {
    const float w = std::abs(width) * 0.5f;
    const float h = std::abs(height) * 0.5f;
    if (w <= 0.0f || h <= 0.0f) {
        return;
    }
    const float r = std::clamp(cornerRadius, 0.0f, std::min(w, h));
    const glm::vec3 normal = SafeNormalize(glm::vec3(model * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f)), glm::vec3(0, 0, -1));
    const glm::vec4 c = color.ToVector();
    auto vertex = [&](float x, float y) {
        out.vertices.push_back({glm::vec3(model * glm::vec4(x, y, 0.0f, 1.0f)), normal,
                                glm::vec2(x / (2.0f * w) + 0.5f, y / (2.0f * h) + 0.5f), c});
        return static_cast<std::uint32_t>(out.vertices.size() - 1);
    };
    const std::uint32_t center = vertex(0.0f, 0.0f);
    // The outline, anticlockwise from the top-right corner; a rounded corner is an arc about its inset centre.
    const glm::vec2 sign[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const int arcSteps = r > 0.0f ? 8 : 0;
    std::vector<std::uint32_t> rim;
    for (int k = 0; k < 4; ++k) {
        const glm::vec2 inset(sign[k].x * (w - r), sign[k].y * (h - r));
        for (int s = 0; s <= arcSteps; ++s) {
            const float angle = (static_cast<float>(k) + (arcSteps > 0 ? static_cast<float>(s) / arcSteps : 0.5f)) * kPi * 0.5f;
            const glm::vec2 p = arcSteps > 0 ? inset + r * glm::vec2(std::cos(angle), std::sin(angle))
                                             : glm::vec2(sign[k].x * w, sign[k].y * h);
            rim.push_back(vertex(p.x, p.y));
        }
    }
    for (std::size_t i = 0; i < rim.size(); ++i) {
        out.indices.insert(out.indices.end(), {center, rim[i], rim[(i + 1) % rim.size()]});
    }
}

void AppendQuad(StreamGeometry& out, const glm::mat4& model, float width, float height, const glm::vec2& uvMin,
                const glm::vec2& uvMax, const Color& color) {
    const float w = width * 0.5f;
    const float h = height * 0.5f;
    const glm::vec3 normal = SafeNormalize(glm::vec3(model * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f)), glm::vec3(0, 0, -1));
    const glm::vec4 c = color.ToVector();
    const std::uint32_t base = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.push_back({glm::vec3(model * glm::vec4(-w, -h, 0, 1)), normal, {uvMin.x, uvMin.y}, c});
    out.vertices.push_back({glm::vec3(model * glm::vec4(w, -h, 0, 1)), normal, {uvMax.x, uvMin.y}, c});
    out.vertices.push_back({glm::vec3(model * glm::vec4(w, h, 0, 1)), normal, {uvMax.x, uvMax.y}, c});
    out.vertices.push_back({glm::vec3(model * glm::vec4(-w, h, 0, 1)), normal, {uvMin.x, uvMax.y}, c});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

} // namespace engine

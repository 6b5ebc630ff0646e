#pragma once
// Triangles built on the CPU every frame for what has no mesh of its own:
// line and trail ribbons that turn to face the camera, filled (rounded)
// rectangles and sprite quads. Pure geometry, so it is testable without GL.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/gl/GlMeshCache.h"

namespace engine {

struct StreamGeometry {
    std::vector<GlVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
};

// How a ribbon is turned: towards the eye (perspective) or against the view direction (orthographic).
struct RibbonView {
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    bool orthographic = false;
};

// A strip through world-space points whose width and colour run from start to end by distance
// along it; u runs 0..1 along, v 0..1 across. Fewer than two distinct points give nothing.
void AppendRibbon(StreamGeometry& out, const std::vector<glm::vec3>& points, bool loop, float startWidth,
                  float endWidth, const Color& startColor, const Color& endColor, const RibbonView& view);

// A filled rectangle centred on the origin of `model`'s x-y plane; the corner radius is clamped
// to 0..half the shorter side.
void AppendRectangle(StreamGeometry& out, const glm::mat4& model, float width, float height, float cornerRadius,
                     const Color& color);

// A quad centred on the origin of `model`'s x-y plane with the given corner uv.
void AppendQuad(StreamGeometry& out, const glm::mat4& model, float width, float height, const glm::vec2& uvMin,
                const glm::vec2& uvMax, const Color& color);

} // namespace engine

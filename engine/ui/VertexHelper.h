#pragma once
// The mesh a graphic builds in its own rectangle's space: vertices, triangles
// and, for graphics that draw from more than one texture (text with inline
// sprites), the texture each range of triangles uses.
#include <cstdint>
#include <vector>

#include "engine/render/Color.h"
#include "engine/ui/CanvasBatch.h"

namespace engine::ui {

class VertexHelper {
public:
    struct Segment {
        UiTexture texture;
        std::uint32_t firstIndex = 0;
    };

    void Clear();
    int currentVertCount() const { return static_cast<int>(_vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(_indices.size()); }

    void AddVert(glm::vec2 position, const Color& color, glm::vec2 uv);
    void AddVert(const UiVertex& vertex) { _vertices.push_back(vertex); }
    void AddTriangle(int a, int b, int c);
    // Two triangles over four vertices given lower left, upper left, upper right, lower right.
    void AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const Color& color);
    // Triangles added from now on sample this texture (the graphic's own until called).
    void SetTexture(const UiTexture& texture);

    std::vector<UiVertex>& vertices() { return _vertices; }
    const std::vector<UiVertex>& vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& indices() const { return _indices; }
    const std::vector<Segment>& segments() const { return _segments; }

private:
    std::vector<UiVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<Segment> _segments;
};

} // namespace engine::ui

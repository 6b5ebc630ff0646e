#include "engine/ui/VertexHelper.h"

namespace engine::ui {

void VertexHelper::Clear() {
    _vertices.clear();
    _indices.clear();
    _segments.clear();
}

void VertexHelper::AddVert(glm::vec2 position, const Color& color, glm::vec2 uv) {
    _vertices.push_back(UiVertex{glm::vec3(position, 0.0f), uv, color.ToVector()});
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    _indices.push_back(static_cast<std::uint32_t>(a));
    _indices.push_back(static_cast<std::uint32_t>(b));
    _indices.push_back(static_cast<std::uint32_t>(c));
}

void VertexHelper::AddQuad(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const Color& color) {
    const int first = currentVertCount();
    AddVert({min.x, min.y}, color, {uvMin.x, uvMin.y});
    AddVert({min.x, max.y}, color, {uvMin.x, uvMax.y});
    AddVert({max.x, max.y}, color, {uvMax.x, uvMax.y});
    AddVert({max.x, min.y}, color, {uvMax.x, uvMin.y});
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

void VertexHelper::SetTexture(const UiTexture& texture) {
    const auto first = static_cast<std::uint32_t>(_indices.size());
    if (!_segments.empty() && _segments.back().firstIndex == first) {
        _segments.back().texture = texture;
        return;
    }
    if (!_segments.empty() && _segments.back().texture == texture) {
        return;
    }
    _segments.push_back(Segment{texture, first});
}

} // namespace engine::ui

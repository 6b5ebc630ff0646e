#include "game/UI/Utils/GradientEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GradientEffect);

std::vector<float> GradientEffect::s_distances = [] {
    std::vector<float> distances;
    distances.reserve(8);
    return distances;
}();

namespace {

float To8Bit(float value) { return std::round(std::clamp(value, 0.0f, 1.0f) * 255.0f) / 255.0f; }

} // namespace

void GradientEffect::Set(const engine::Color& startColor, const engine::Color& endColor, float angleDegrees,
                         float scaleValue) {
    start = startColor;
    end = endColor;
    angle = angleDegrees;
    scale = scaleValue;
    Refresh();
}

void GradientEffect::Refresh() {
    if (auto* graphic = gameObject()->GetComponent<engine::ui::Graphic>()) {
        graphic->SetVerticesDirty();
    }
}

void GradientEffect::ModifyMesh(engine::ui::VertexHelper& mesh) {
    std::vector<engine::ui::UiVertex>& vertices = mesh.vertices();
    if (!isActiveAndEnabled() || vertices.size() <= 2) {
        return;
    }
    const float radians = glm::radians(angle);
    // Up, turned counter-clockwise about z: 90 degrees points left.
    const glm::vec2 direction(-std::sin(radians), std::cos(radians));
    s_distances.clear();
    float lowest = 1e30f;
    float highest = -1e30f;
    for (const engine::ui::UiVertex& vertex : vertices) {
        const float d = glm::dot(glm::vec2(vertex.position), direction);
        s_distances.push_back(d);
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    const float span = highest - lowest;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const float t = span > 0.0f ? std::clamp((s_distances[i] - lowest) / span, 0.0f, 1.0f) : 0.0f;
        const float s = std::clamp(t * scale, 0.0f, 1.0f);
        const glm::vec4 c = start.ToVector() + (end.ToVector() - start.ToVector()) * s;
        vertices[i].color = glm::vec4(To8Bit(c.r), To8Bit(c.g), To8Bit(c.b), To8Bit(c.a));
    }
}

void GradientEffect::OnEnable() { Refresh(); }

void GradientEffect::OnDisable() { Refresh(); }

void GradientEffect::Serialize(engine::Archive& archive) {
    archive.Field("start", start);
    archive.Field("end", end);
    archive.Field("angle", angle);
    archive.Field("scale", scale);
}

} // namespace virel

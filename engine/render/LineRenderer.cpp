#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/render/RenderFields.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LineRenderer);

void LineRenderer::SetPositionCount(int count) { _positions.resize(static_cast<std::size_t>(std::max(0, count)), glm::vec3(0.0f)); }

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer on '" + name() + "': point " + std::to_string(index) + " is outside 0.." +
                            std::to_string(positionCount() - 1),
                        this);
        return;
    }
    _positions[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer on '" + name() + "': point " + std::to_string(index) + " is outside 0.." +
                            std::to_string(positionCount() - 1),
                        this);
        return glm::vec3(0.0f);
    }
    return _positions[static_cast<std::size_t>(index)];
}

void LineRenderer::Serialize(Archive& archive) {
    Renderer::Serialize(archive);
    VectorListField(archive, "positions", _positions);
    archive.Field("startWidth", _startWidth);
    archive.Field("endWidth", _endWidth);
    archive.Field("widthMultiplier", _widthMultiplier);
    archive.Field("startColor", _startColor);
    archive.Field("endColor", _endColor);
    archive.Field("useWorldSpace", _useWorldSpace);
    archive.Field("loop", _loop);
}

} // namespace engine

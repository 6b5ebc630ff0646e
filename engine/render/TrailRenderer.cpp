#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TrailRenderer);

void TrailRenderer::AddPosition(const glm::vec3& position) { _points.push_back(Point{position, Time::time()}); }

glm::vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("TrailRenderer on '" + name() + "': point " + std::to_string(index) + " is outside the trail",
                        this);
        return glm::vec3(0.0f);
    }
    return _points[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::LateUpdate() {
    const double now = Time::time();
    std::erase_if(_points, [&](const Point& point) { return now - point.born > _time; });
    if (!_emitting) {
        return;
    }
    const glm::vec3 position = transform()->position();
    if (_points.empty() || glm::distance(_points.back().position, position) >= _minVertexDistance) {
        _points.push_back(Point{position, now});
    }
}

void TrailRenderer::Serialize(Archive& archive) {
    Renderer::Serialize(archive);
    archive.Field("time", _time);
    archive.Field("emitting", _emitting);
    archive.Field("minVertexDistance", _minVertexDistance);
    archive.Field("startWidth", _startWidth);
    archive.Field("endWidth", _endWidth);
    archive.Field("startColor", _startColor);
    archive.Field("endColor", _endColor);
}

} // namespace engine

#include "kestrel/core/PositionMarker.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Gizmos.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(PositionMarker);

void PositionMarker::LateUpdate() {
    if (!engine::Gizmos::enabled()) {
        return;
    }
    const engine::Color previous = engine::Gizmos::color();
    engine::Gizmos::SetColor(_colour);
    engine::Gizmos::DrawWireCube(transform()->position(), glm::vec3(_radius));
    engine::Gizmos::SetColor(previous);
}

void PositionMarker::Serialize(engine::Archive& archive) {
    archive.Field("_radius", _radius);
    archive.Field("_colour", _colour);
    archive.Field("_icon", _icon);
}

} // namespace kestrel

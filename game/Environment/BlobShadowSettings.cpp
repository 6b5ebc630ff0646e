#include "game/Environment/BlobShadowSettings.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderFields.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BlobShadowSettings);

void BlobShadowSettings::ResetActiveValues() {
    _activeLightDirection = glm::vec3(0.0f, -1.0f, 0.0f);
    _activeShadowColor = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    _activeGroundHeight = 0.0f;
}

void BlobShadowSettings::Serialize(engine::Archive& archive) {
    glm::vec4 color = _shadowColor.ToVector();
    engine::VectorField(archive, "_shadowColor", color);
    _shadowColor = engine::Color(color);
    archive.Field("_groundHeight", _groundHeight);
}

void BlobShadowSettings::OnEnable() {
    _activeLightDirection = transform()->forward();
    _activeShadowColor = _shadowColor;
    _activeGroundHeight = _groundHeight;
}

} // namespace virel

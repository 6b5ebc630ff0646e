#include "game/Environment/GrassColourBaker.h"

#include <glm/glm.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Shader.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GrassColourBaker);

void GrassColourBaker::Serialize(engine::Archive& archive) {
    archive.Field("capturedTexture", capturedTexture);
    archive.Field("cameraSize", cameraSize);
    archive.Field("textureResolution", textureResolution);
}

void GrassColourBaker::Start() {
    engine::Shader::SetGlobalTexture("_GrassTex", capturedTexture);
    const glm::vec3 p = transform()->position();
    const float half = cameraSize * 0.5f;
    engine::Shader::SetGlobalVector("_MinExtents", glm::vec4(p.x - half, p.z - half, 0.0f, 0.0f));
    engine::Shader::SetGlobalVector("_MaxExtents", glm::vec4(p.x + half, p.z + half, 0.0f, 0.0f));
}

} // namespace virel

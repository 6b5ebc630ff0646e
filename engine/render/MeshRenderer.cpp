#include "engine/render/MeshRenderer.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Serialize(Archive& archive) {
    Renderer::Serialize(archive);
    archive.Field("mesh", _mesh);
}

} // namespace engine

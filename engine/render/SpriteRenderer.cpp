#include "engine/render/SpriteRenderer.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SpriteRenderer);

void SpriteRenderer::Serialize(Archive& archive) {
    Renderer::Serialize(archive);
    archive.Field("sprite", _sprite);
    archive.Field("color", _color);
    archive.Field("flipX", _flipX);
    archive.Field("flipY", _flipY);
}

} // namespace engine

#include "engine/render/DecalProjector.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderFields.h"
#include "engine/render/Renderer.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(DecalProjector);

void DecalProjector::SetFadeFactor(float fade) { _fadeFactor = std::clamp(fade, 0.0f, 1.0f); }

void DecalProjector::Serialize(Archive& archive) {
    Renderer::MaterialField(archive, "material", _material);
    VectorField(archive, "size", _size);
    float fade = _fadeFactor;
    archive.Field("fadeFactor", fade);
    SetFadeFactor(fade);
}

} // namespace engine

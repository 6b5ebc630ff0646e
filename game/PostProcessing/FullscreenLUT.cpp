#include "game/PostProcessing/FullscreenLUT.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(FullscreenLUT);

void FullscreenLUT::Serialize(engine::Archive& archive) { engine::Renderer::MaterialField(archive, "mat", mat); }

void FullscreenLUT::Awake() {
    if (!mat) {
        mat = engine::Material::Find("FullscreenLUT");
    }
}

} // namespace virel

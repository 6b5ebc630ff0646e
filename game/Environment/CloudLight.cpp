#include "game/Environment/CloudLight.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderFields.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CloudLight);

void CloudLight::Serialize(engine::Archive& archive) {
    archive.Field("directional", directional);
    archive.Field("attenuation", attenuation);
    glm::vec4 c = color.ToVector();
    engine::VectorField(archive, "color", c);
    color = engine::Color(c);
    archive.Field("intensity", intensity);
}

} // namespace virel

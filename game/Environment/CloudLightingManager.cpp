#include "game/Environment/CloudLightingManager.h"

#include <glm/glm.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFields.h"
#include "engine/render/Renderer.h"
#include "game/Environment/CloudLight.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CloudLightingManager);

void CloudLightingManager::Serialize(engine::Archive& archive) {
    archive.Field("pointLights", _pointLightPaths);
    glm::vec4 ambient = ambientLight.ToVector();
    engine::VectorField(archive, "ambientLight", ambient);
    ambientLight = engine::Color(ambient);
    engine::Renderer::MaterialField(archive, "cloudMaterial", cloudMaterial);
}

void CloudLightingManager::Awake() {
    for (const std::string& path : _pointLightPaths) {
        engine::GameObject* object = engine::GameObject::Find(path);
        pointLights.emplace_back(object != nullptr ? object->GetComponent<CloudLight>() : nullptr);
    }
}

void CloudLightingManager::Update() {
    engine::Material* material = cloudMaterial.get();
    if (material == nullptr) {
        return;
    }
    glm::vec4 x(0.0f), y(0.0f), z(0.0f), attenuations(0.0f), intensities(0.0f), modes(0.0f);
    std::vector<engine::Color> colours(kMaxLights, engine::Color::Clear());
    const int count = std::min(static_cast<int>(pointLights.size()), kMaxLights);
    for (int i = 0; i < count; ++i) {
        const CloudLight* light = pointLights[static_cast<std::size_t>(i)].get();
        if (light == nullptr) {
            continue;
        }
        const glm::vec3 p = light->directional ? light->transform()->forward() : light->transform()->position();
        x[i] = p.x;
        y[i] = p.y;
        z[i] = p.z;
        modes[i] = light->directional ? 1.0f : 0.0f;
        attenuations[i] = light->attenuation / 1000.0f;
        intensities[i] = light->intensity;
        colours[static_cast<std::size_t>(i)] = light->color;
    }
    material->SetVector("_LightPositionsX", x);
    material->SetVector("_LightPositionsY", y);
    material->SetVector("_LightPositionsZ", z);
    material->SetVector("_Attenuations", attenuations);
    material->SetVector("_LightIntensities", intensities);
    material->SetVector("_LightModes", modes);
    material->SetColor("_AmbientLight", ambientLight);
    material->SetColorArray("_LightColours", std::move(colours));
}

} // namespace virel

#pragma once
// Lights the cloud layer by up to four CloudLights: every frame their
// positions (or directions), modes, attenuations, intensities and colours go
// to the cloud material, with the ambient colour. Slots past the list, or
// whose light is gone, stay 0.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"

namespace engine {
class Material;
}

namespace virel {

class CloudLight;

class CloudLightingManager : public engine::Component {
public:
    static constexpr int kMaxLights = 4;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Update() override;

    std::vector<engine::Ref<CloudLight>> pointLights;
    engine::Color ambientLight = engine::Color::Black();
    std::shared_ptr<engine::Material> cloudMaterial;

private:
    std::vector<std::string> _pointLightPaths;  // scene paths of the lights' objects
};

} // namespace virel

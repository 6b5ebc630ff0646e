#pragma once
// On the main camera: after it has rendered, its picture goes through `mat`,
// the full-screen material that grades by the global "_LUT".
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/ImageEffect.h"

namespace engine {
class Material;
}

namespace virel {

class FullscreenLUT : public engine::Component, public engine::IImageEffect {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    const engine::Material* ImageEffectMaterial() const override { return mat.get(); }

    std::shared_ptr<engine::Material> mat;
};

} // namespace virel

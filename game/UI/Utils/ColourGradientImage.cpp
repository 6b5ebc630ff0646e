#include "game/UI/Utils/ColourGradientImage.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ColourGradientImage);

const std::string& ColourGradientImage::GetShader() {
    static const std::string shader = "Virel/UI Colour Gradient";
    return shader;
}

void ColourGradientImage::SetGradient(const engine::Color& start, const engine::Color& end) {
    _gradientStart = start;
    _gradientEnd = end;
    if (engine::ui::Image* image = _image.get()) {
        image->SetMaterialDirty();
    }
}

std::shared_ptr<engine::Material> ColourGradientImage::GetModifiedMaterial(std::shared_ptr<engine::Material> material) {
    if (material != nullptr) {
        material->SetColor("_GradientStart", _gradientStart);
        material->SetColor("_GradientEnd", _gradientEnd);
    }
    return material;
}

void ColourGradientImage::Awake() {
    _image = gameObject()->GetComponent<engine::ui::Image>();
    if (!_image) {
        engine::Debug::LogError("ColourGradientImage on '" + gameObject()->name() + "' needs an Image on its object", this);
    }
}

void ColourGradientImage::OnEnable() {
    engine::ui::Image* image = _image.get();
    if (image == nullptr) {
        return;
    }
    const std::shared_ptr<engine::Material>& current = image->material();
    _material = current != nullptr ? std::make_shared<engine::Material>(*current) : std::make_shared<engine::Material>("ColourGradient");
    _material->SetShader(GetShader());
    image->SetMaterial(_material);
}

void ColourGradientImage::OnDisable() {
    if (engine::ui::Image* image = _image.get(); image != nullptr && image->material() == _material) {
        image->SetMaterial(nullptr);
    }
    _material.reset();
}

void ColourGradientImage::Serialize(engine::Archive& archive) {
    archive.Field("_gradientStart", _gradientStart);
    archive.Field("_gradientEnd", _gradientEnd);
}

} // namespace virel

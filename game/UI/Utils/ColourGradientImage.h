#pragma once
// Draws the image on its object with the two-colour gradient material: while
// enabled the image carries its own copy of its material with the gradient
// shader, and the colours reach the material through the modifier hook.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Material;
namespace ui {
class Image;
}
}

namespace virel {

class ColourGradientImage : public engine::Component, public engine::ui::IMaterialModifier {
public:
    static const std::string& GetShader();

    void SetGradient(const engine::Color& start, const engine::Color& end);
    const engine::Color& GradientStart() const { return _gradientStart; }
    const engine::Color& GradientEnd() const { return _gradientEnd; }
    std::shared_ptr<engine::Material> GetModifiedMaterial(std::shared_ptr<engine::Material> material) override;

    // "_gradientStart", "_gradientEnd".
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Color _gradientStart = engine::Color::Black();
    engine::Color _gradientEnd = engine::Color::White();
    engine::Ref<engine::ui::Image> _image;
    std::shared_ptr<engine::Material> _material;
};

} // namespace virel

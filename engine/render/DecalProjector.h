#pragma once
// Projects a material onto the surfaces inside its box (size along x, y and the
// projection depth z), faded by fadeFactor (0 hidden to 1 full).
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class DecalProjector final : public Component {
public:
    const std::shared_ptr<Material>& material() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }
    const glm::vec3& size() const { return _size; }
    void SetSize(const glm::vec3& size) { _size = size; }
    float fadeFactor() const { return _fadeFactor; }
    // Clamped to 0..1.
    void SetFadeFactor(float fade);

    void Serialize(Archive& archive) override;

private:
    std::shared_ptr<Material> _material;
    glm::vec3 _size{1.0f, 1.0f, 1.0f};
    float _fadeFactor = 1.0f;
};

} // namespace engine

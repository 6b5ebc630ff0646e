#pragma once
// A blob under a shadow caster, projected along the scene's light direction
// (or straight down) onto the ground plane, turned and stretched with the
// light and faded with the caster's height. The renderer's own material
// carries "_BlobShadowColor" and "_BlobShadowAlpha"; its colour takes the
// shadow colour at that alpha times the material's own, so the plain surface
// shader shows it as it is.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
}

namespace virel {

class BlobShadow : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    // The last projection's distance from the caster to the ground along the light (may be negative).
    float LastDistance() const { return _lastDistance; }
    float LastAlpha() const { return _lastAlpha; }
    void SetShadowCaster(engine::GameObject* caster);

private:
    std::string _shadowcasterPath;  // from this object's parent; the parent itself when empty
    std::string _meshRendererPath;  // from this object; this object itself when empty
    bool _forceCastDownward = false;
    bool _rotateWithLight = false;
    bool _alphaFromDistance = false;
    bool _zScaleFromAngle = false;
    glm::vec2 _distanceRange{0.0f, 1.0f};
    glm::vec2 _alphaRange{1.0f, 0.0f};
    glm::vec2 _angleRange{0.0f, 45.0f};
    glm::vec2 _zScaleRange{1.0f, 2.0f};

    engine::Ref<engine::GameObject> _shadowcaster;
    engine::Ref<engine::MeshRenderer> _meshRenderer;
    // The renderer's own material, made when enabled (the property block).
    std::shared_ptr<engine::Material> _block;
    float _baseAlpha = 1.0f;
    float _lastDistance = 0.0f;
    float _lastAlpha = 1.0f;
};

} // namespace virel

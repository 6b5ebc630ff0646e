#pragma once
// The scene-wide light direction, shadow colour and ground height that blob
// shadows use. Enabling a settings component makes its values the active
// ones (its object's forward is the light direction); they stay active, across
// scenes too, until another one is enabled. Before any, the light points
// straight down onto the ground at height 0 in opaque black.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace virel {

class BlobShadowSettings : public engine::Component {
public:
    static glm::vec3 LightDirection() { return _activeLightDirection; }
    static engine::Color ShadowColor() { return _activeShadowColor; }
    static float GroundHeight() { return _activeGroundHeight; }
    // Back to the values before any settings component; for tests.
    static void ResetActiveValues();

    void Serialize(engine::Archive& archive) override;
    void OnEnable() override;

private:
    engine::Color _shadowColor = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    float _groundHeight = 0.0f;

    static inline glm::vec3 _activeLightDirection{0.0f, -1.0f, 0.0f};
    static inline engine::Color _activeShadowColor{0.0f, 0.0f, 0.0f, 1.0f};
    static inline float _activeGroundHeight = 0.0f;
};

} // namespace virel

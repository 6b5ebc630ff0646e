/*
 * Stretches a beam mesh to a given distance by scaling one transform. Awake resolves the
 * serialized path once, and BeamRoot falls back to this object's own transform when that gave
 * nothing.
 */
#include "game/AbilityComponents/TractorBeamVFX.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TractorBeamVFX);

void TractorBeamVFX::Serialize(engine::Archive& archive) { archive.Field("_beamRoot", _beamRootPath); }

void TractorBeamVFX::Awake() {
    _beamRoot = nullptr;
    if (_beamRootPath.empty()) {
        return;
    }
    if (engine::Transform* found = transform()->Find(_beamRootPath)) {
        _beamRoot = found->gameObject();
    } else {
        VirelLog::Error("TractorBeamVFX on " + gameObject()->name() + ": no child '" + _beamRootPath +
                        "'; the whole effect is stretched instead");
    }
}

engine::Transform* TractorBeamVFX::BeamRoot() const {
    engine::GameObject* root = _beamRoot.get();
    return root != nullptr ? root->transform() : transform();
}

// The factor is the distance over the mesh's 6-unit length: a distance of 9 gives 9 / 6 = 1.5 on x
// and y.
void TractorBeamVFX::RescaleForDistance(float distance) {
    const float scale = distance * UNIT_SCALE;
    BeamRoot()->SetLocalScale(glm::vec3(scale, scale, 1.0f));
}

} // namespace virel

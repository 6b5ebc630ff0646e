/*
 * Starts the rope reel whenever its object is enabled, aiming it along local z: a `distance` of 3
 * gives the offset (0, 0, 3).
 */
#include "game/AbilityComponents/GrapplingHookVFXContoller.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GrapplingHookVFXContoller);

void GrapplingHookVFXContoller::Serialize(engine::Archive& archive) {
    RopeReelVFX::Serialize(archive);
    archive.Field("distance", distance);
}

void GrapplingHookVFXContoller::OnEnable() { StartCoroutine(Reel(distance, glm::vec3(0.0f, 0.0f, distance))); }

} // namespace virel

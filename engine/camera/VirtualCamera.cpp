#include "engine/camera/VirtualCamera.h"

#include "engine/camera/GroupFraming.h"
#include "engine/camera/OrbitalFollow.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCameraRegistry.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(VirtualCamera);

Transform* VirtualCamera::Follow() const {
    GameObject* owner = _follow.get();
    return owner != nullptr ? owner->transform() : nullptr;
}

void VirtualCamera::SetFollow(Transform* target) {
    _follow = Ref<GameObject>(target != nullptr ? target->gameObject() : nullptr);
}

void VirtualCamera::SetLookAt(TargetGroup* group) { _lookAt = Ref<TargetGroup>(group); }

void VirtualCamera::UpdateState(float dt, float aspect) {
    Transform* self = transform();
    Transform* follow = Follow();
    OrbitalFollow* orbit = gameObject()->GetComponent<OrbitalFollow>();
    GroupFraming* framing = gameObject()->GetComponent<GroupFraming>();
    const bool snap = !_stateValid;

    CameraState state;
    state.fieldOfView = _fieldOfView;
    state.position = (follow != nullptr && orbit != nullptr && orbit->enabled()) ? orbit->PositionAround(follow->position())
                                                                                   : self->position();
    glm::quat base = self->rotation();
    if (follow != nullptr) {
        const glm::vec3 toFollow = follow->position() - state.position;
        if (glm::length(toFollow) > 1e-4f) {
            base = LookRotation(toFollow);
        }
    }
    state.rotation = base;
    TargetGroup* group = _lookAt.get();
    if (group != nullptr && framing != nullptr && framing->enabled()) {
        framing->Apply(group, base, aspect, dt, snap, state);
    }
    _state = state;
    _stateValid = true;
    self->SetPositionAndRotation(state.position, state.rotation);
}

void VirtualCamera::OnEnable() {
    _stateValid = false;
    VirtualCameraRegistry::Get().Add(this);
}

void VirtualCamera::OnDisable() {
    if (Engine::HasCurrent()) {
        VirtualCameraRegistry::Get().Remove(this);
    }
}

void VirtualCamera::Serialize(Archive& archive) {
    archive.Field("priority", _priority);
    archive.Field("fieldOfView", _fieldOfView);
}

} // namespace engine

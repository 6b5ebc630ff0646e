/*
 * Each LateUpdate compares the registry's live virtual camera with the one remembered, starts a
 * blend if they differ, then writes one state to the real camera. Every write is remembered in
 * _output, which lets a blend begin at the last state shown. The home pose must be taken before
 * the first write, or the return blend would aim at a virtual camera's pose.
 */
#include "engine/camera/CameraRig.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/camera/VirtualCameraRegistry.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CameraRig);

namespace {
constexpr float kFallbackAspect = 16.0f / 9.0f;
}

Camera* CameraRig::TargetCamera() const {
    if (Camera* own = gameObject()->GetComponent<Camera>()) {
        return own;
    }
    return Camera::main();
}

void CameraRig::Start() {
    if (const Camera* camera = TargetCamera()) {
        _home = ReadCamera(*camera);
        _output = _home;
        _homeTaken = true;
    }
}

CameraState CameraRig::ReadCamera(const Camera& camera) const {
    CameraState state;
    state.position = camera.transform()->position();
    state.rotation = camera.transform()->rotation();
    state.fieldOfView = camera.fieldOfView();
    return state;
}

void CameraRig::Write(Camera& camera, const CameraState& state) {
    _output = state;
    camera.transform()->SetPositionAndRotation(state.position, state.rotation);
    camera.SetFieldOfView(state.fieldOfView);
}

void CameraRig::LateUpdate() {
    Camera* camera = TargetCamera();
    if (camera == nullptr) {
        return;
    }
    // Start takes no home pose when it finds no camera, so this tries again once one exists.
    if (!_homeTaken) {
        Start();
    }
    const bool firstFrame = !_ranOnce;
    _ranOnce = true;
    const float dt = Time::deltaTime();
    VirtualCamera* next = VirtualCameraRegistry::Get().Live();
    // The second test covers a live camera whose reference already reads null: the pointers then
    // match, yet the return home must still begin.
    const bool changed = next != _live.get() || (next == nullptr && _hadLive);
    if (changed) {
        // Interrupting a blend continues from its mixed pose without a jump. An idle rig reads the
        // camera instead, since _output may be out of date.
        _blendFrom = _hadLive || _blending ? _output : ReadCamera(*camera);
        // A camera live from the rig's first frame is shown at once: there was nothing to blend from.
        _blending = !firstFrame && !_defaultBlend.IsCut();
        _blendElapsed = 0.0f;
        _live = Ref<VirtualCamera>(next);
        _hadLive = next != nullptr;
        if (next != nullptr) {
            next->InvalidateState();
        }
    }
    if (next == nullptr && !_blending) {
        return;
    }
    CameraState target = _home;
    if (next != nullptr) {
        const float aspect = camera->aspect();
        next->UpdateState(dt, aspect > 0.0f ? aspect : kFallbackAspect);
        target = next->State();
    }
    if (!_blending) {
        Write(*camera, target);
        return;
    }
    // Only the start pose is frozen; the target is updated every frame. With a linear 2 second
    // blend, 0.5 seconds elapsed gives weight 0.25.
    _blendElapsed += dt;
    const float weight = _defaultBlend.Weight(_blendElapsed);
    if (weight >= 1.0f) {
        _blending = false;
    }
    Write(*camera, CameraState::Lerp(_blendFrom, target, weight));
}

void CameraRig::Serialize(Archive& archive) { _defaultBlend.Read(archive, "defaultBlend"); }

} // namespace engine

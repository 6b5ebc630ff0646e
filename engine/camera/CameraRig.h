#pragma once
// Drives a real camera (the one on its own object, else the main camera) and,
// in LateUpdate, puts that camera where
// the live virtual camera says (pose and field of view). When the live camera
// changes it blends from the pose shown at that moment to the new one; when
// no virtual camera is live any more it blends back to the pose the camera
// had when the rig started, and then leaves the camera alone. While none has
// ever been live it touches nothing.
#include "engine/camera/CameraBlend.h"
#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;
class VirtualCamera;

class CameraRig final : public Component {
public:
    const CameraBlend& DefaultBlend() const { return _defaultBlend; }
    void SetDefaultBlend(const CameraBlend& blend) { _defaultBlend = blend; }

    // The camera shown (or blended to) now; null when none is live.
    VirtualCamera* ActiveVirtualCamera() const { return _live.get(); }
    bool IsBlending() const { return _blending; }
    // What was last written to the camera.
    const CameraState& Output() const { return _output; }
    // The camera's own pose, shown when no virtual camera is live.
    const CameraState& HomeState() const { return _home; }
    // The camera driven: the one on this object, else the main camera; null when neither exists.
    Camera* TargetCamera() const;

    void Start() override;
    void LateUpdate() override;
    // Designer fields: "defaultBlend" {"style": 0 cut, 1 ease in-out, 2 linear, "time": seconds}.
    void Serialize(Archive& archive) override;

private:
    CameraState ReadCamera(const Camera& camera) const;
    void Write(Camera& camera, const CameraState& state);

    CameraBlend _defaultBlend;
    Ref<VirtualCamera> _live;
    bool _hadLive = false;
    bool _homeTaken = false;
    bool _ranOnce = false;
    bool _blending = false;
    float _blendElapsed = 0.0f;
    CameraState _blendFrom;
    CameraState _home;
    CameraState _output;
};

} // namespace engine

#pragma once
// A camera pose the rig can show: while enabled it competes for the real
// camera by priority. Its position comes from an OrbitalFollow on the same
// object when it has a follow target (else its own transform), its aim and
// view from a GroupFraming when it looks at a target group (else it looks at
// the follow target, or keeps its transform's rotation, with its lens field
// of view). The rig computes the pose only while the camera is live or
// blending in; the first pose after it goes live is taken without damping.
#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class TargetGroup;
class Transform;

class VirtualCamera final : public Component {
public:
    int Priority() const { return _priority; }
    void SetPriority(int priority) { _priority = priority; }
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }

    Transform* Follow() const;
    void SetFollow(Transform* target);
    TargetGroup* LookAt() const { return _lookAt.get(); }
    void SetLookAt(TargetGroup* group);

    // The last computed pose.
    const CameraState& State() const { return _state; }
    // The next UpdateState starts afresh, without damping.
    void InvalidateState() { _stateValid = false; }
    // Computes the pose for this frame and moves this object's transform to it.
    void UpdateState(float dt, float aspect);

    void OnEnable() override;
    void OnDisable() override;
    // Designer fields: "priority", "fieldOfView".
    void Serialize(Archive& archive) override;

private:
    int _priority = 10;
    float _fieldOfView = 60.0f;
    Ref<GameObject> _follow;
    Ref<TargetGroup> _lookAt;
    CameraState _state;
    bool _stateValid = false;
};

} // namespace engine

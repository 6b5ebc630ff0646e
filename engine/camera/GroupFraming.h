#pragma once
// The aim of a virtual camera that frames a target group: it turns towards the
// group's centre once that leaves the dead zone (a rectangle of screen
// fractions around the middle) and widens or narrows the view, within the
// minimum and maximum field of view, so that the group's sphere fills
// `framingSize` of the screen's shorter side. Dampings are the seconds the
// aim or the view takes to cover nearly all (99%) of a change; 0 is at once.
//
// The aim is kept as yaw and pitch offsets from the camera's base direction
// (towards its follow target), so turning the orbit never makes the aim lag.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"

namespace engine {

class TargetGroup;

class GroupFraming final : public Component {
public:
    float HorizontalDamping() const { return _horizontalDamping; }
    void SetHorizontalDamping(float seconds) { _horizontalDamping = seconds; }
    float VerticalDamping() const { return _verticalDamping; }
    void SetVerticalDamping(float seconds) { _verticalDamping = seconds; }
    float FrameDamping() const { return _frameDamping; }
    void SetFrameDamping(float seconds) { _frameDamping = seconds; }
    float MinimumFOV() const { return _minimumFOV; }
    void SetMinimumFOV(float degrees) { _minimumFOV = degrees; }
    float MaximumFOV() const { return _maximumFOV; }
    void SetMaximumFOV(float degrees) { _maximumFOV = degrees; }
    float DeadZoneWidth() const { return _deadZoneWidth; }
    void SetDeadZoneWidth(float fraction) { _deadZoneWidth = fraction; }
    float DeadZoneHeight() const { return _deadZoneHeight; }
    void SetDeadZoneHeight(float fraction) { _deadZoneHeight = fraction; }
    float FramingSize() const { return _framingSize; }
    void SetFramingSize(float fraction) { _framingSize = fraction; }

    // Aims `state` (its position already set) at the group, starting from the
    // previous frame's aim unless `snap`. `baseRotation` is the unaimed view.
    void Apply(const TargetGroup* group, const glm::quat& baseRotation, float aspect, float dt, bool snap,
               CameraState& state);

    // The field of view that fits a sphere of `radius` at `distance`, before the limits.
    float FittingFOV(float radius, float distance, float aspect) const;

    // Designer fields: "horizontalDamping", "verticalDamping", "frameDamping", "minimumFOV",
    // "maximumFOV", "deadZoneWidth", "deadZoneHeight", "framingSize".
    void Serialize(Archive& archive) override;

private:
    float _horizontalDamping = 1.0f;
    float _verticalDamping = 1.0f;
    float _frameDamping = 1.0f;
    float _minimumFOV = 3.0f;
    float _maximumFOV = 60.0f;
    float _deadZoneWidth = 0.0f;
    float _deadZoneHeight = 0.0f;
    float _framingSize = 0.8f;

    bool _hasAim = false;
    float _yawOffset = 0.0f;
    float _pitchOffset = 0.0f;
    float _fieldOfView = 60.0f;
};

} // namespace engine

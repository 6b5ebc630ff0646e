#include "engine/camera/GroupFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/TargetGroup.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(GroupFraming);

namespace {

// ln(100): after `seconds` only 1% of a change is left.
constexpr float kResidualLog = 4.60517f;

float DampFactor(float seconds, float dt) {
    if (seconds <= 0.0f) {
        return 1.0f;
    }
    if (dt <= 0.0f) {
        return 0.0f;
    }
    return 1.0f - std::exp(-kResidualLog * dt / seconds);
}

float WrapSigned(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0.0f) {
        degrees += 360.0f;
    }
    return degrees - 180.0f;
}

float YawOf(const glm::vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }
// Positive looks down, as the x Euler angle does.
float PitchOf(const glm::vec3& direction) {
    return glm::degrees(std::asin(std::clamp(-direction.y, -1.0f, 1.0f)));
}

// Moves `current` towards `target` only by what lies outside +-halfZone, damped.
float FollowOutsideZone(float current, float target, float halfZone, float factor) {
    const float error = WrapSigned(target - current);
    if (std::abs(error) <= halfZone) {
        return current;
    }
    const float wanted = current + error - std::copysign(halfZone, error);
    return current + (wanted - current) * factor;
}

} // namespace

float GroupFraming::FittingFOV(float radius, float distance, float aspect) const {
    if (distance <= radius || distance <= 1e-4f) {
        return 180.0f;
    }
    const float angular = std::asin(radius / distance);
    const float size = std::max(0.05f, _framingSize);
    const float side = std::min(1.0f, aspect > 0.0f ? aspect : 1.0f);
    return glm::degrees(2.0f * std::atan(std::tan(angular) / (size * side)));
}

void GroupFraming::Apply(const TargetGroup* group, const glm::quat& baseRotation, float aspect, float dt, bool snap,
                         CameraState& state) {
    const float minimum = std::min(_minimumFOV, _maximumFOV);
    const float maximum = std::max(_minimumFOV, _maximumFOV);
    const glm::vec3 baseForward = baseRotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const float baseYaw = YawOf(baseForward);
    const float basePitch = PitchOf(baseForward);

    const bool framing = group != nullptr && !group->IsEmpty();
    if (snap || !_hasAim) {
        _yawOffset = 0.0f;
        _pitchOffset = 0.0f;
        _fieldOfView = std::clamp(state.fieldOfView, minimum, maximum);
    }
    if (framing) {
        const glm::vec3 toCenter = group->Center() - state.position;
        const float distance = glm::length(toCenter);
        if (distance > 1e-4f) {
            const glm::vec3 direction = toCenter / distance;
            const float yaw = WrapSigned(YawOf(direction) - baseYaw);
            const float pitch = PitchOf(direction) - basePitch;
            const float fitted = std::clamp(FittingFOV(group->Radius(), distance, aspect), minimum, maximum);
            if (snap || !_hasAim) {
                _yawOffset = yaw;
                _pitchOffset = pitch;
                _fieldOfView = fitted;
            } else {
                const float tanHalf = std::tan(glm::radians(_fieldOfView) * 0.5f);
                const float halfWidth = glm::degrees(std::atan(std::max(0.0f, _deadZoneWidth) * tanHalf * aspect));
                const float halfHeight = glm::degrees(std::atan(std::max(0.0f, _deadZoneHeight) * tanHalf));
                _yawOffset = FollowOutsideZone(_yawOffset, yaw, halfWidth, DampFactor(_horizontalDamping, dt));
                _pitchOffset = FollowOutsideZone(_pitchOffset, pitch, halfHeight, DampFactor(_verticalDamping, dt));
                _fieldOfView += (fitted - _fieldOfView) * DampFactor(_frameDamping, dt);
            }
        }
    } else if (!snap && _hasAim) {
        // Nothing to frame: hold the aim, but keep the view inside the current limits.
        _fieldOfView += (std::clamp(_fieldOfView, minimum, maximum) - _fieldOfView) * DampFactor(_frameDamping, dt);
    }
    _hasAim = true;
    const float pitch = std::clamp(basePitch + _pitchOffset, -89.0f, 89.0f);
    state.rotation = EulerToQuat(glm::vec3(pitch, WrapSigned(baseYaw + _yawOffset), 0.0f));
    state.fieldOfView = _fieldOfView;
}

void GroupFraming::Serialize(Archive& archive) {
    archive.Field("horizontalDamping", _horizontalDamping);
    archive.Field("verticalDamping", _verticalDamping);
    archive.Field("frameDamping", _frameDamping);
    archive.Field("minimumFOV", _minimumFOV);
    archive.Field("maximumFOV", _maximumFOV);
    archive.Field("deadZoneWidth", _deadZoneWidth);
    archive.Field("deadZoneHeight", _deadZoneHeight);
    archive.Field("framingSize", _framingSize);
}

} // namespace engine
